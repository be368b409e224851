// The goals and statistics page: the word target with its progress, this session's words,
// pages, documents, the last 14 days of the word history and the words of every document.
import { BarChart3 } from "lucide-react";
import type { ReactNode } from "react";
import { isValidNumberText, type GoalsFigures } from "./goals";

export interface GoalsStatsPageProps {
  figures: GoalsFigures;
  /** The field's text as it now stands, after each change. */
  onTargetChange: (text: string) => void;
}

const grouped = (n: number) => n.toLocaleString();
const dayTooltip = (date: Date) => date.toLocaleDateString("en-US", { month: "short", day: "numeric" });
const weekdayLetter = (date: Date) => date.toLocaleDateString("en-US", { weekday: "narrow" });

function Tile({ caption, children }: { caption: string; children: ReactNode }) {
  return (
    <div className="flex flex-1 flex-col gap-1 rounded-lg border border-gray-200 p-3">
      <span className="text-xs text-gray-500">{caption}</span>
      <span className="text-xl font-semibold text-gray-900">{children}</span>
    </div>
  );
}

export function GoalsStatsPage({ figures, onTargetChange }: GoalsStatsPageProps) {
  const { percent } = figures;
  return (
    <div data-testid="goals-page" className="flex h-full min-h-0 flex-col gap-5 overflow-y-auto p-6">
      <div className="flex items-center gap-2">
        <BarChart3 size={20} aria-hidden className="text-[#E8861A]" />
        <h2 className="text-lg font-semibold text-gray-900">Goals &amp; Stats</h2>
      </div>

      <div className="flex flex-col gap-1">
        <label htmlFor="goals-word-target" className="text-sm font-medium text-gray-700">
          Project word target
        </label>
        <input
          id="goals-word-target"
          type="number"
          min={1}
          step={1}
          value={isValidNumberText(figures.targetText) ? figures.targetText : ""}
          onChange={(event) => onTargetChange(event.target.value)}
          className="w-40 rounded-md border border-gray-200 bg-white px-2 py-1 text-sm text-gray-900 outline-none focus:border-[#E8861A]"
        />
      </div>

      <div className="flex flex-col gap-1.5">
        <div className="flex items-baseline justify-between text-sm text-gray-700">
          <span data-testid="goals-progress-words">
            {grouped(figures.total)} / {grouped(figures.target)} words
          </span>
          <span data-testid="goals-progress-percent">{percent}%</span>
        </div>
        <div
          role="progressbar"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent}
          className="h-2 w-full overflow-hidden rounded-full bg-gray-100"
        >
          <div className="h-full rounded-full bg-[#E8861A]" style={{ width: `${percent}%` }} />
        </div>
      </div>

      <div className="flex gap-3">
        <Tile caption="This session">
          <span data-testid="goals-session">+{grouped(figures.sessionWords)} words</span>
        </Tile>
        <Tile caption="Estimated pages">
          <span data-testid="goals-pages">{grouped(figures.pages)}</span>
        </Tile>
        <Tile caption="Documents">
          <span data-testid="goals-documents">{figures.rows.length}</span>
        </Tile>
      </div>

      <div className="flex flex-col gap-2">
        <h3 className="text-sm font-semibold text-gray-700">Last 14 days</h3>
        {figures.hasHistory ? (
          <>
            <div data-testid="goals-chart" className="flex items-end gap-1.5">
              {figures.days.map((day) => (
                <div key={day.key} className="flex flex-1 flex-col items-center gap-1">
                  <div className="flex h-16 w-full items-end">
                    <div
                      data-testid="goals-bar"
                      data-words={day.words}
                      title={`${dayTooltip(day.date)}: ${grouped(day.words)} words`}
                      style={{ height: `${day.height}px` }}
                      className={`w-full rounded-sm ${day.words > 0 ? "bg-[#E8861A]" : "bg-gray-200"}`}
                    />
                  </div>
                  <span className="text-[10px] text-gray-400">{weekdayLetter(day.date)}</span>
                </div>
              ))}
            </div>
            {figures.streak > 0 && (
              <p data-testid="goals-streak" className="text-sm text-gray-700">
                🔥 {figures.streak}-day streak
              </p>
            )}
          </>
        ) : (
          <p className="text-sm text-gray-400">Save your project to start tracking daily words.</p>
        )}
      </div>

      <div className="flex flex-col gap-2">
        <h3 className="text-sm font-semibold text-gray-700">Words per document</h3>
        {figures.rows.length === 0 ? (
          <p className="text-sm text-gray-400">No documents yet.</p>
        ) : (
          <table data-testid="goals-documents-table" className="w-full text-sm">
            <thead>
              <tr className="border-b border-gray-200 text-xs text-gray-500">
                <th className="py-1 text-left font-medium">Document</th>
                <th className="py-1 text-right font-medium">Words</th>
              </tr>
            </thead>
            <tbody>
              {figures.rows.map((row) => (
                <tr key={row.id} className="border-b border-gray-100 text-gray-800">
                  <td className="py-1">{row.title}</td>
                  <td className="py-1 text-right tabular-nums">{grouped(row.words)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </div>
    </div>
  );
}
