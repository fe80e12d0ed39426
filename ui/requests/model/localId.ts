/**
 * A device-local id: the time in base 36 plus random base-36 characters.
 * Only uniqueness on this device matters; these ids never reach the service.
 */
export function newLocalId(): string {
  const random = Math.random().toString(36).slice(2, 8);
  return Date.now().toString(36) + random;
}
