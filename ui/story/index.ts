export * from "./characters";
export * from "./citations";
export * from "./listText";
