const KIB = 1024;
const MIB = 1024 * 1024;

/** A response size as the panel shows it: "512 B", "1.50 KB", "3.00 MB". */
export function formatResponseSize(bytes: number): string {
  if (bytes < KIB) return `${bytes} B`;
  if (bytes < MIB) return `${(bytes / KIB).toFixed(2)} KB`;
  return `${(bytes / MIB).toFixed(2)} MB`;
}
