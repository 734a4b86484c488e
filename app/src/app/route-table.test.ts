import { describe, expect, it } from 'vitest';
import { routeFileToPageKey, routeFileToPath } from './route-table';

describe('route table', () => {
  it.each([
    ['(main)/index', '/'],
    ['(main)/me', '/me'],
    ['(global)/login', '/login'],
    ['chat/group/[conversationId]', '/chat/group/:conversationId'],
    ['add-friends/index', '/add-friends'],
    ['app/[...wechat]', '/app/*'],
    ['notebook/[conversationId]/index', '/notebook/:conversationId'],
  ])('%s routes at %s', (file, path) => {
    expect(routeFileToPath(file)).toBe(path);
  });

  it('keys pages by file path and skips navigators', () => {
    expect(routeFileToPageKey('chat/group/[conversationId]')).toBe('/chat/group/[conversationId].html');
    expect(routeFileToPageKey('(main)/me')).toBe('/(main)/me.html');
    expect(routeFileToPageKey('(main)/_layout')).toBeNull();
    expect(routeFileToPageKey('_layout')).toBeNull();
  });
});
