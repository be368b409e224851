export * from "./characters";
export * from "./citations";
