// The one table of screen routes. The router reads it and the web build emits one copy of the
// shell page per entry (keyed by the file path plus ".html"), so a reload on any route finds a page.
// Groups in parentheses stay out of the URL, "[p]" is a parameter and "_layout" files are navigators.
export const ROUTE_FILES = [
  '_layout',
  '+not-found',
  '(main)/_layout',
  '(main)/index',
  '(main)/dock',
  '(main)/missions',
  '(main)/me',
  '(global)/login',
  'onboarding/profile',
  'onboarding/material',
  'cross-region-consent',
  'debug/material-first-meet',
  'debug/material-onboarding',
  'debug/material-templates',
  'chat/group/[conversationId]',
  'chat/dm/[conversationId]',
  'chat-history/[conversationId]',
  'chat-search/[conversationId]',
  'chat-fragment/[messageId]',
  'conversations/search',
  'chat/big-octopus',
  'chat/big-octopus/settings',
  'group/[conversationId]',
  'dm/[conversationId]',
  'archive/[spaceNo]',
  'space/[spaceNo]',
  'gifts/[spaceNo]',
  'costume',
  'notebook/[conversationId]/index',
  'notebook/[conversationId]/note',
  'notebook/[conversationId]/photos',
  'notebook/[conversationId]/trash',
  'notebook/[conversationId]/trash-note',
  'reminders/[conversationId]',
  'reminders/[conversationId]/create',
  'reminders/[conversationId]/[taskId]',
  'reminders/[conversationId]/[taskId]/edit',
  'favorites/index',
  'favorites/[favoriteId]',
  'favorites/send',
  'oyster/[spaceNo]',
  'oyster/collection',
  'oyster/history',
  'oyster/privacy',
  'oyster/rules',
  'oyster/tools',
  'oyster/visit',
  'debug/oyster-furniture',
  'add-friends/index',
  'add-friends/requests',
  'friend-profile/index',
  'my-qr/index',
  'f/[token]',
  'invite/[code]',
  'app/invite/[code]',
  'settings/friend-recommend',
  'scan/index',
  'profile/[userNo]',
  'settings/profile',
  'settings/card/index',
  'settings/card-basic/index',
  'missions/daily',
  'missions/newbie',
  'divination/index',
  'divination/tarot',
  'divination/qian',
  'nbti',
  'wallet/index',
  'wallet/recharge',
  'wallet/recharge/records',
  'avatar-frame-shop',
  'pixel-avatar-shop',
  'settings/index',
  'settings/about',
  'settings/account-security',
  'settings/appearance',
  'settings/blocked-users',
  'settings/cache',
  'settings/chat-background',
  'settings/desktop-login',
  'settings/email-change',
  'settings/features',
  'settings/home-skin',
  'settings/language',
  'settings/notification-display',
  'settings/notifications',
  'settings/phone-change',
  'settings/private-mode',
  'settings/social-content',
  'settings/teen-mode',
  'settings/calendar',
  'feedback/_layout',
  'feedback/index',
  'feedback/new',
  'feedback/[threadId]',
  'debug',
  'debug/inline-emoji',
  'debug/recharge',
  'debug/web-capabilities',
  'dock/_layout',
  'dock/[id]',
  'dock/[id]/compose',
  'dock/compose',
  'dock/categories',
  'dock/comment/[commentId]',
  'dock/notifications',
  'dock/post/[postId]',
  'dock/recruitment-skills',
  'dock/search',
  'dock/user/[userNo]',
  'debug/groups-visual',
  'groups/create',
  'group-introduction/[groupNo]',
  'g/[token]',
  'web',
  'link-webview',
  'app/host',
  'game/host',
  'app/index',
  'app/[...wechat]',
  'groups/private-history',
] as const;

export type RouteFile = (typeof ROUTE_FILES)[number];

export const ROUTE_HOME = '/';
export const ROUTE_LOGIN = '/login';
export const ROUTE_ADD_FRIENDS = '/add-friends';
export const ROUTE_MY_QR = '/my-qr';
export const ROUTE_ONBOARDING_PROFILE = '/onboarding/profile';
export const ROUTE_SETTINGS_PROFILE = '/settings/profile';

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
  if (isLayoutFile(file)) return null;
  return `/${file}.html`;
}

export function isLayoutFile(file: string): boolean {
  return file === '_layout' || file.endsWith('/_layout');
}

/** Folder a file lives in ("" at the top); a navigator wraps every page of its folder and below. */
export function routeFileFolder(file: string): string {
  const cut = file.lastIndexOf('/');
  return cut < 0 ? '' : file.slice(0, cut);
}
