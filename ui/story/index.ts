export * from "./characters";
export * from "./citations";
export * from "./listText";
export * from "./goals";
export * from "./journal";
export * from "./characterGenerator";
