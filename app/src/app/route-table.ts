// The one table of screen routes. The router reads it and the web build emits one copy of the
// shell page per entry (keyed by the file path plus ".html"), so a reload on any route finds a page.
// Later features add their routes here.
export const ROUTE_FILES = [
  '_layout',
  '+not-found',
  '(main)/_layout',
  '(main)/index',
  '(main)/me',
  '(global)/login',
  'chat/group/[conversationId]',
  'chat/dm/[conversationId]',
] as const;

export type RouteFile = (typeof ROUTE_FILES)[number];

/** Router path for a route file: groups "(x)" vanish, "[p]" becomes ":p", "[...p]" a splat, "index" the parent. */
export function routeFileToPath(file: string): string {
  const segments = file
    .split('/')
    .filter((segment) => !/^\(.*\)$/.test(segment))
    .filter((segment, index, all) => !(segment === 'index' && index === all.length - 1))
    .map((segment) => {
      const splat = /^\[\.\.\.(.+)\]$/.exec(segment);
      if (splat) return '*';
      const param = /^\[(.+)\]$/.exec(segment);
      return param ? `:${param[1]}` : segment;
    });
  return '/' + segments.join('/');
}

/** Asset-table key of the shell page copy for a route file ("_layout" files are navigators, not pages). */
export function routeFileToPageKey(file: string): string | null {
  if (file === '_layout' || file.endsWith('/_layout')) return null;
  return `/${file}.html`;
}
