// The journal calendar: a month of days, each opening its entry or starting a new one.
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useState } from "react";
import { WEEKDAY_LETTERS, formatJournalDate, formatMonthHeading, monthDays } from "./journal";

export interface JournalCalendarProps {
  /** Day label to node id, from `indexJournalEntries` of the tree. */
  entries: ReadonlyMap<string, string>;
  /** The current date, taken at each drawing. */
  today: Date;
  /** A click on a day, at local midnight. */
  onDayClick: (day: Date) => void;
}

const NAV = "rounded-md p-1 text-gray-500 hover:bg-gray-100 hover:text-gray-700";

export function JournalCalendar({ entries, today, onDayClick }: JournalCalendarProps) {
  const [shown, setShown] = useState(() => new Date(today.getFullYear(), today.getMonth(), 1));
  const move = (months: number) => setShown((m) => new Date(m.getFullYear(), m.getMonth() + months, 1));
  const { leading, days } = monthDays(shown);
  const todayKey = formatJournalDate(today);
  return (
    <div data-testid="journal-calendar" className="mx-3 mb-2 rounded-lg border border-gray-200 p-2">
      <div className="mb-1 flex items-center justify-between">
        <button type="button" aria-label="Previous month" title="Previous month" onClick={() => move(-1)} className={NAV}>
          <ChevronLeft size={14} aria-hidden />
        </button>
        <span data-testid="journal-month" className="text-xs font-semibold text-gray-700">
          {formatMonthHeading(shown)}
        </span>
        <button type="button" aria-label="Next month" title="Next month" onClick={() => move(1)} className={NAV}>
          <ChevronRight size={14} aria-hidden />
        </button>
      </div>
      <div className="grid grid-cols-7 gap-0.5 text-center text-[11px]">
        {WEEKDAY_LETTERS.map((letter, i) => (
          <span key={`head-${i}`} className="py-0.5 font-medium text-gray-400">
            {letter}
          </span>
        ))}
        {Array.from({ length: leading }, (_, i) => (
          <span key={`empty-${i}`} />
        ))}
        {days.map((day) => {
          const label = formatJournalDate(day);
          const hasEntry = entries.has(label);
          const isToday = label === todayKey;
          const colour = hasEntry ? "bg-[#FFF3E6] font-bold text-[#E8861A]" : "text-gray-500 hover:bg-gray-100";
          return (
            <button
              key={label}
              type="button"
              aria-label={label}
              title={`${hasEntry ? "Open entry: " : "New entry: "}${label}`}
              data-has-entry={hasEntry || undefined}
              data-today={isToday || undefined}
              onClick={() => onDayClick(day)}
              className={`rounded py-0.5 ${colour} ${isToday ? "ring-1 ring-[#E8861A]" : ""}`}
            >
              {day.getDate()}
            </button>
          );
        })}
      </div>
    </div>
  );
}
