export type UpdateFailureClass = 'readonlyLocation' | 'needsAdmin' | 'unknown';

export const UPDATE_FAILURE_TEXT_KEYS: Record<UpdateFailureClass, string> = {
  readonlyLocation: 'desktopUpdate.failedReadonlyLocation',
  needsAdmin: 'desktopUpdate.failedNeedsAdmin',
  unknown: 'desktopUpdate.failed',
};

const DETAIL_MAX = 300;

/** The trimmed message of an error object, or the value as text; nothing gives "". */
export function updateFailureMessage(error: unknown): string {
  if (error === null || error === undefined) return '';
  if (error instanceof Error) return error.message.trim();
  if (typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message.trim();
  }
  return String(error).trim();
}

// "os error 18" must not also match "os error 180": the number has to stand whole.
const osError = (codes: string) => new RegExp(`\\bos error (?:${codes})(?!\\d)`, 'i');

export function classifyUpdateFailure(error: unknown): UpdateFailureClass {
  const message = updateFailureMessage(error);
  if (osError('18|30').test(message) || /cross-device|read-only file system/i.test(message)) return 'readonlyLocation';
  if (
    /failed to move the new app into place/i.test(message) ||
    osError('13').test(message) ||
    /permission denied/i.test(message)
  ) {
    return 'needsAdmin';
  }
  return 'unknown';
}

export function formatUpdateFailureDetail(error: unknown): string {
  const message = updateFailureMessage(error);
  return message.length > DETAIL_MAX ? `${message.slice(0, DETAIL_MAX)}…` : message;
}
