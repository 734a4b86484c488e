import { ApiResponseError } from '../errors/api-response-error.ts';
import type { IslandChecks } from '../islands/island-checks.ts';
import type { IslandErrors } from '../islands/island-errors.ts';
import type { CardAction } from './card-actions.ts';
import type { CardSyncPolicy } from './card-sync.ts';

const RETRYABLE = new Set([401, 403, 408, 429, 43101]);

/**
 * A reminder write the server refused for good (a retry would be refused again): a client error that is neither
 * a sign-in, rate, timeout nor capability answer. Anything else may have gone through and is retried as it was.
 */
export function isDefinitiveReminderWriteError(error: unknown): boolean {
  if (!(error instanceof ApiResponseError)) return false;
  const { code, httpStatus } = error;
  if (RETRYABLE.has(code) || (httpStatus !== undefined && RETRYABLE.has(httpStatus))) return false;
  if ((httpStatus !== undefined && httpStatus >= 500) || (code >= 500 && code <= 599)) return false;
  return (code >= 400 && code <= 499) || (httpStatus !== undefined && httpStatus >= 400);
}

const REMINDER_ACTIONS = new Set<CardAction['type']>(['reminder.setStatus', 'fire.ack', 'fire.setStatus']);

/** The reminder and alarm actions of live cards, which cross-region islands limit by their capabilities. */
export const isReminderCardAction = (action: CardAction): boolean => REMINDER_ACTIONS.has(action.type);

const setsActive = (action: CardAction) =>
  (action.type === 'reminder.setStatus' || action.type === 'fire.setStatus') &&
  (action.args as { status?: unknown }).status === 'ACTIVE';

/**
 * A live card that belongs to reminders (its template is a reminder one, or it has none yet): a cross-region
 * island without its reminder capability shows none of them.
 */
export function isReminderAttachedCard(card: unknown): boolean {
  const template = card && typeof card === 'object' ? (card as { template?: unknown }).template : undefined;
  if (!template || typeof template !== 'object') return true;
  const key = (template as { key?: unknown }).key;
  return typeof key !== 'string' || key.startsWith('reminder.');
}

type Checks = Pick<IslandChecks, 'isCrossRegionGroup' | 'canUseIslandCapability'>;

/** Whether a card action may run in this conversation: on a cross-region island reminders need their writes. */
export function cardActionAllowed(checks: Checks, conversationId: string, action: CardAction): boolean {
  if (!checks.isCrossRegionGroup(conversationId)) return true;
  if (!checks.canUseIslandCapability(conversationId, 'reminder.write')) return false;
  return !setsActive(action) || checks.canUseIslandCapability(conversationId, 'reminder');
}

/**
 * Who may read and act on live cards. Ordinary islands: everyone. A cross-region island reads cards only with its
 * reminder capability, acts with its reminder writes, refuses through its own error (shown once as the island's
 * text) and treats a reminder write refused for good as failed.
 */
export function createIslandCardPolicy(deps: {
  checks(): Checks;
  islandErrors(): Pick<IslandErrors, 'showIslandCapabilityError'>;
  onActionDropped?(reason: string, action: CardAction): void;
}): CardSyncPolicy {
  const crossRegion = (id: string) => deps.checks().isCrossRegionGroup(id);
  return {
    canRead: (id) => !crossRegion(id) || deps.checks().canUseIslandCapability(id, 'reminder'),
    canAct: (id, action) => cardActionAllowed(deps.checks(), id, action),
    canReopenFromDeferred: crossRegion,
    onCapabilityError(id, error) {
      if (!crossRegion(id) || !(error instanceof ApiResponseError) || error.code !== 43101) return false;
      deps.islandErrors().showIslandCapabilityError(error);
      return true;
    },
    isDefinitiveActionError: (id, error) => crossRegion(id) && isDefinitiveReminderWriteError(error),
    ...(deps.onActionDropped ? { onActionDropped: deps.onActionDropped } : {}),
  };
}
