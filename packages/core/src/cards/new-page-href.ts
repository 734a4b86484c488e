const SEGMENT = /^[A-Za-z0-9_-]+$/;
const APP_KEY = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const MESSAGE_ID = /^[A-Za-z0-9_-]{1,128}$/;

type Rules = Readonly<Record<string, (value: string) => boolean>>;

/** A mini-app route: a relative in-app route of the app, never a way out to another origin. */
function isSafeAppRoute(route: string): boolean {
  return (
    route.length <= 1024 &&
    // eslint-disable-next-line no-control-regex
    !/[\u0000-\u001f\u007f]/.test(route) &&
    !route.includes('\\') &&
    !route.includes('://') &&
    !route.startsWith('//')
  );
}

const APP_HOST_RULES: Rules = {
  appKey: (v) => APP_KEY.test(v),
  conversationId: (v) => SEGMENT.test(v),
  route: isSafeAppRoute,
};

const GAME_HOST_RULES: Rules = {
  appKey: (v) => APP_KEY.test(v),
  sessionId: (v) => UUID.test(v),
  conversationId: (v) => SEGMENT.test(v),
  spaceNo: (v) => SEGMENT.test(v),
  resultMessageId: (v) => MESSAGE_ID.test(v),
};

/** Every key known, at most once, with a valid value, and the required ones present. */
function queryFollows(query: URLSearchParams, rules: Rules, required: readonly string[]): boolean {
  const keys = [...query.keys()];
  if (new Set(keys).size !== keys.length) return false;
  for (const [key, value] of query) {
    const rule = rules[key];
    if (!rule || !Object.prototype.hasOwnProperty.call(rules, key) || !rule(value)) return false;
  }
  return required.every((key) => query.has(key));
}

/**
 * The in-app page a card's "open a page" link leads to, or null for anything outside the short list of pages a
 * card may open. "lurq://x" reads as "/x"; a trailing "/" of the path is ignored.
 */
export function resolveNewPageHref(link: unknown): string | null {
  if (typeof link !== 'string') return null;
  const href = link.startsWith('lurq://') ? `/${link.slice('lurq://'.length)}` : link;
  if (!href.startsWith('/') || href.startsWith('//') || href.includes('#')) return null;
  const queryAt = href.indexOf('?');
  const rawPath = queryAt < 0 ? href : href.slice(0, queryAt);
  const rawQuery = queryAt < 0 ? '' : href.slice(queryAt + 1);
  const path = rawPath.length > 1 && rawPath.endsWith('/') ? rawPath.slice(0, -1) : rawPath;
  const withQuery = rawQuery ? `${path}?${rawQuery}` : path;
  let query: URLSearchParams;
  try {
    query = new URLSearchParams(rawQuery);
    // A malformed escape would make the decoded values differ from what the link says.
    decodeURIComponent(rawQuery.replace(/\+/g, ' '));
  } catch {
    return null;
  }
  if (path === '/add-friends' || path === '/nbti' || path === '/divination') return withQuery;
  if (path.startsWith('/notebook/')) {
    return SEGMENT.test(path.slice('/notebook/'.length)) && !rawQuery && queryAt < 0 ? path : null;
  }
  if (path === '/app/host') return queryFollows(query, APP_HOST_RULES, ['appKey', 'conversationId']) ? withQuery : null;
  if (path === '/game/host') return queryFollows(query, GAME_HOST_RULES, ['appKey', 'sessionId']) ? withQuery : null;
  return null;
}

/** The mini-app host page for an app of a conversation, through the same check as any card link. */
export function resolveAppOpenHref(conversationId: string, app: { appKey: string; route?: string }): string | null {
  const query = new URLSearchParams({ appKey: app.appKey, conversationId });
  if (app.route !== undefined) query.set('route', app.route);
  return resolveNewPageHref(`/app/host?${query.toString()}`);
}
