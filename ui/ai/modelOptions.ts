// The options of the account dialog's model select.
import type { ModelRecord } from "./serviceClient";

export interface ModelOption {
  value: string;
  label: string;
}

const AUTO_LABEL = "auto (smart routing)";

/**
 * The current model first when the service does not list it, then the default model
 * when neither the list nor the current model is it, then the listed models in order.
 */
export function buildModelOptions(current: string, models: readonly ModelRecord[], defaultModel: string): ModelOption[] {
  const listed = (id: string) => models.some((model) => model.id === id);
  const options: ModelOption[] = [];
  if (!listed(current)) options.push({ value: current, label: current });
  if (!listed(defaultModel) && current !== defaultModel) options.push({ value: defaultModel, label: AUTO_LABEL });
  for (const { id } of models) options.push({ value: id, label: id === defaultModel ? AUTO_LABEL : id });
  return options;
}
