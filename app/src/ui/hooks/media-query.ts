/**
 * The page's live list for a media query, made once per query. A list's `matches` follows the system as it
 * changes; asking `matchMedia` anew parses the query and brings the page's style up to date every time, and the
 * colour tokens ask on every read. A `matchMedia` put in place later (a test's stand-in) gets lists of its own.
 */
const lists = new Map<string, MediaQueryList>();
let listsFrom: Window['matchMedia'] | null = null;

export function mediaQueryList(query: string): MediaQueryList | null {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return null;
  if (listsFrom !== window.matchMedia) {
    lists.clear();
    listsFrom = window.matchMedia;
  }
  let list = lists.get(query);
  if (!list) {
    list = window.matchMedia(query);
    lists.set(query, list);
  }
  return list;
}
