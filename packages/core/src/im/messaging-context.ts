/**
 * Who and where the messaging core talks for: the signed-in user number and the API base URL. Every request
 * captures both when it starts, and an answer that arrives after either changed is dropped.
 */
export interface MessagingContext {
  getUserNo(): string | null;
  getApiBaseUrl(): string;
}

export interface ContextSnapshot {
  userNo: string | null;
  apiBaseUrl: string;
}

export function captureContext(context: MessagingContext): ContextSnapshot {
  return { userNo: context.getUserNo(), apiBaseUrl: context.getApiBaseUrl() };
}

export function isSameContext(context: MessagingContext, snapshot: ContextSnapshot): boolean {
  return context.getUserNo() === snapshot.userNo && context.getApiBaseUrl() === snapshot.apiBaseUrl;
}

/** The scope text of the group request context: API base URL, "|", user number (empty when signed out). */
export function contextScope(context: MessagingContext): string {
  return `${context.getApiBaseUrl()}|${context.getUserNo() ?? ''}`;
}
