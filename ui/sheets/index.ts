export * from "./sheetContent";
export * from "./sheetText";
export * from "./textConversions";
export { evaluateSheet, isFormula } from "./evaluateSheet";
export { FormulaError, MAX_EVALUATION_DEPTH, type FormulaErrorCode } from "./formulaErrors";
export { FormulaParser, type FormulaContext } from "./formulaParser";
export { FORMULA_FUNCTIONS } from "./formulaFunctions";
export { tokenizeFormula, columnIndexFromLetters, type FormulaToken } from "./formulaTokens";
export { coerceNumber, coerceText, numericArgs, formatFormulaNumber, RangeValue, type FormulaValue } from "./formulaValues";
