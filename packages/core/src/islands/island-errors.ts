import { ApiResponseError } from '../errors/api-response-error.ts';
import { RESOURCES } from '../i18n/translate.ts';

export type IslandErrorContext = 'message' | 'leave' | 'profile' | 'notebook';

/** The text key of an island error, or null when the error is not one (or has no text in that context). */
export function islandErrorKey(error: unknown, context: IslandErrorContext): string | null {
  if (!(error instanceof ApiResponseError)) return null;
  switch (error.code) {
    case 43101:
      return 'island.unsupported';
    case 43102:
      return 'island.textTooLong';
    case 43103:
      if (context === 'notebook') return null;
      if (context === 'leave') return 'group.leaveFailed';
      if (context === 'profile') return 'island.saveUnavailable';
      return 'island.sendUnavailable';
    default:
      return null;
  }
}

export const canRetryIslandMessage = (error: unknown): boolean =>
  !(error instanceof ApiResponseError && error.code === 43101);

export const REMINDER_FEDERATION_KEYS = [
  'reminder.federation.alarm_unavailable',
  'reminder.federation.private_unavailable',
  'reminder.federation.private_group_binding_unavailable',
  'reminder.federation.manage_in_group',
] as const;

/** The server sends these texts in the user's language; the client only recognises them. */
function isReminderFederationText(message: string): boolean {
  return Object.values(RESOURCES).some((catalogue) =>
    REMINDER_FEDERATION_KEYS.some((key) => catalogue[key] === message),
  );
}

export interface IslandErrorDeps {
  translate(key: string): string;
  toast(text: string): void;
  /** Starts a refresh of the island list (errors are the caller's to ignore). */
  refreshIslands(): void;
}

export interface IslandErrors {
  handleIslandError(error: unknown, context: IslandErrorContext): string | null;
  showIslandCapabilityError(error: unknown): boolean;
  reminderErrorMessage(error: unknown, fallback: string, crossRegion: boolean): string;
}

export function createIslandErrors(deps: IslandErrorDeps): IslandErrors {
  // One failed call may surface the same error object in several places; the list refreshes once for it.
  const refreshedFor = new WeakSet<object>();

  function handleIslandError(error: unknown, context: IslandErrorContext): string | null {
    const key = islandErrorKey(error, context);
    if (error instanceof ApiResponseError && !refreshedFor.has(error)) {
      const refresh = error.code === 43101 || (error.code === 43103 && context !== 'profile');
      if (refresh) {
        refreshedFor.add(error);
        deps.refreshIslands();
      }
    }
    return key ? deps.translate(key) : null;
  }

  return {
    handleIslandError,
    showIslandCapabilityError(error) {
      if (canRetryIslandMessage(error)) return false;
      const text = handleIslandError(error, 'message');
      if (text) deps.toast(text);
      return true;
    },
    reminderErrorMessage(error, fallback, crossRegion) {
      if (!crossRegion) return handleIslandError(error, 'message') ?? fallback;
      if (error instanceof ApiResponseError) {
        if (error.code === 43101) return handleIslandError(error, 'message') ?? fallback;
        const status = error.httpStatus;
        if (error.code === 400 && status !== undefined && status < 500 && isReminderFederationText(error.message)) {
          return error.message;
        }
      }
      return deps.translate('oyster.error');
    },
  };
}
