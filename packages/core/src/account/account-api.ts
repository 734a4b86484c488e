import {
  appReviewClaimSchema,
  desktopPresenceSchema,
  notificationSettingsSchema,
  reminderQuickOpenedSchema,
  type AppReviewClaim,
  type DesktopPresence,
  type NotificationSettings,
} from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';

export async function callNotificationSettingsGet(http: HttpClient): Promise<NotificationSettings> {
  return parseStrict(notificationSettingsSchema, await http.get('/api/me/notification-settings'));
}

export async function callNotificationSettingsUpdate(
  http: HttpClient,
  settings: NotificationSettings,
): Promise<NotificationSettings> {
  return parseStrict(notificationSettingsSchema, await http.put('/api/me/notification-settings', { body: settings }));
}

export async function callDesktopPresenceGet(http: HttpClient): Promise<DesktopPresence> {
  return parseStrict(desktopPresenceSchema, await http.get('/api/me/desktop-presence'));
}

export async function callReminderQuickOpenedGet(http: HttpClient): Promise<boolean> {
  return parseStrict(reminderQuickOpenedSchema, await http.get('/api/me/reminder-quick-opened')).opened;
}

export async function callReminderQuickOpenedMark(http: HttpClient): Promise<void> {
  await http.put('/api/me/reminder-quick-opened', { body: {} });
}

export async function callFeedbackSubmit(http: HttpClient, content: string, category?: string | null): Promise<void> {
  await http.post('/api/feedback/submit', { body: { content, category: category ?? null } });
}

export async function claimAppReview(
  http: HttpClient,
  input: {
    giftRecordId: string;
    appVersion: string;
    signal?: AbortSignal;
    isContextCurrent?: () => boolean;
  },
): Promise<AppReviewClaim> {
  const reply = await http.post('/api/me/app-review/claim', {
    body: { giftRecordId: input.giftRecordId },
    query: { appVersion: input.appVersion },
    skipAuthRefresh: true,
    signal: input.signal,
    isContextCurrent: input.isContextCurrent,
  });
  return parseStrict(appReviewClaimSchema, reply);
}
