/** The time zones the log can be shown in: key, then the label the settings show. */
export const logTimezoneOptions: ReadonlyArray<{ key: string; label: string }> = [
  { key: 'UTC', label: 'UTC' },
  { key: 'Asia/Tehran', label: 'Tehran (Asia/Tehran)' },
  { key: 'Europe/London', label: 'London' },
  { key: 'America/New_York', label: 'New York' },
  { key: 'Asia/Tokyo', label: 'Tokyo' },
];

/** Fractions past milliseconds are cut: not every engine parses nine digits. */
function parseTimestamp(text: string): Date {
  return new Date(text.replace(/(\.\d{3})\d+/, '$1'));
}

/** One formatter per zone: making one costs far more than using it. */
const formatters = new Map<string, Intl.DateTimeFormat>();

function formatterFor(timeZone: string): Intl.DateTimeFormat {
  let formatter = formatters.get(timeZone);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(undefined, {
      timeZone,
      year: 'numeric',
      month: 'short',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      second: '2-digit',
      hourCycle: 'h23',
      timeZoneName: 'short',
    });
    formatters.set(timeZone, formatter);
  }
  return formatter;
}

/**
 * A log time in the given zone, on a 24-hour clock whose midnight is "00"
 * (`hourCycle`, unlike `hour12: false`, never shows "24"). Text that is no
 * date comes back unchanged; a zone the platform does not know gives ISO text.
 */
export function formatLogTimestamp(text: string, timeZone: string): string {
  const date = parseTimestamp(text);
  if (Number.isNaN(date.getTime())) return text;
  try {
    return formatterFor(timeZone).format(date);
  } catch {
    return date.toISOString();
  }
}
