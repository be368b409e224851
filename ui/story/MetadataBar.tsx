// The writing mode's project details as a row of chips, each edited in place.
import { ChevronDown } from "lucide-react";
import { useRef, useState } from "react";

export interface MetadataChipField {
  id: string;
  label: string;
  type: "dropdown" | "plain";
  defaultValue?: string;
  options?: readonly string[];
}

export interface MetadataBarProps {
  fields: readonly MetadataChipField[];
  values: ReadonlyMap<string, string>;
  /** Enter or leaving the input: the trimmed text for the field. */
  onCommit: (id: string, value: string) => void;
}

/** The stored value when the key is present (even empty), else the field's default, else "". */
export function shownValue(field: MetadataChipField, values: ReadonlyMap<string, string>): string {
  const value = values.get(field.id);
  return value !== undefined ? value : (field.defaultValue ?? "");
}

export function MetadataBar({ fields, values, onCommit }: MetadataBarProps) {
  const [editing, setEditing] = useState<string | null>(null);
  const [text, setText] = useState("");
  // The field in edit, read by the input's handlers: once Escape or a commit has ended the edit,
  // the blur that follows (the input leaves the page) must not commit again.
  const editingRef = useRef<string | null>(null);

  if (fields.length === 0) return null;

  const begin = (field: MetadataChipField) => {
    editingRef.current = field.id;
    setText(shownValue(field, values));
    setEditing(field.id);
  };
  const end = () => {
    editingRef.current = null;
    setEditing(null);
  };
  const commit = (id: string, value: string) => {
    if (editingRef.current !== id) return;
    end();
    onCommit(id, value.trim());
  };

  return (
    <div data-testid="metadata-bar" className="flex flex-wrap items-center gap-2 border-b border-gray-100 px-4 py-2">
      {fields.map((field) => {
        const inEdit = editing === field.id;
        const value = shownValue(field, values);
        const suggestions = field.type === "dropdown" && (field.options?.length ?? 0) > 0;
        const listId = `metadata-options-${field.id}`;
        return (
          <div
            key={field.id}
            data-testid={`metadata-chip-${field.id}`}
            role={inEdit ? undefined : "button"}
            tabIndex={inEdit ? undefined : 0}
            onClick={() => !inEdit && begin(field)}
            onKeyDown={(event) => {
              if (!inEdit && (event.key === "Enter" || event.key === " ")) {
                event.preventDefault();
                begin(field);
              }
            }}
            className="flex cursor-pointer items-center gap-1.5 rounded-full border border-gray-200 px-3 py-1 text-xs hover:bg-gray-50"
          >
            <span className="text-gray-400">{field.label}</span>
            {inEdit ? (
              <>
                <input
                  type="text"
                  autoFocus
                  aria-label={field.label}
                  value={text}
                  list={suggestions ? listId : undefined}
                  onClick={(event) => event.stopPropagation()}
                  onChange={(event) => setText(event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === "Enter") {
                      event.preventDefault();
                      commit(field.id, event.currentTarget.value);
                    } else if (event.key === "Escape") {
                      event.preventDefault();
                      event.stopPropagation();
                      end();
                    }
                  }}
                  onBlur={(event) => commit(field.id, event.currentTarget.value)}
                  className="w-32 rounded border border-gray-200 bg-white px-1 py-0.5 text-xs text-gray-900 outline-none focus:border-[#E8861A]"
                />
                {suggestions && (
                  <datalist id={listId}>
                    {field.options!.map((option) => (
                      <option key={option} value={option} />
                    ))}
                  </datalist>
                )}
              </>
            ) : (
              <>
                <span className="max-w-[120px] truncate font-medium text-gray-800">{value || "—"}</span>
                {field.type === "dropdown" && <ChevronDown size={12} aria-hidden className="text-gray-400" />}
              </>
            )}
          </div>
        );
      })}
    </div>
  );
}
