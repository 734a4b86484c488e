import { matchRoutes } from 'react-router';
import { describe, expect, it } from 'vitest';
import { buildRoutes } from './app-root';
import { APP_ROUTES } from './app-routes';
import { createFeatureRegistry } from './composition/feature-registry';
import { FEATURES } from './features';
import { createRouteScreens } from './route-screens';
import { isLayoutFile, ROUTE_FILES, routeFileToPageKey, routeFileToPath } from './route-table';

const screens = createRouteScreens(createFeatureRegistry(FEATURES, APP_ROUTES).routes);
const pages = ROUTE_FILES.filter((file) => !isLayoutFile(file) && file !== '+not-found');

function sampleUrl(path: string): string {
  return path.replace(/:[^/]+/g, 'p1').replace('*', 'a/b');
}

describe('router built from the route table', () => {
  it.each(pages.map((file) => [file, sampleUrl(routeFileToPath(file))]))('%s answers %s', (file, url) => {
    const matches = matchRoutes(buildRoutes(screens), url) ?? [];
    expect(matches.at(-1)?.route.id).toBe(file);
  });

  it.each([
    ['/me', ['_layout', '(main)/_layout', '(main)/me']],
    ['/dock', ['_layout', '(main)/_layout', '(main)/dock']],
    ['/dock/42', ['_layout', 'dock/_layout', 'dock/[id]']],
    ['/feedback', ['_layout', 'feedback/_layout', 'feedback/index']],
    ['/reminders/c1/create', ['_layout', 'reminders/[conversationId]/create']],
    ['/no/such/screen', ['_layout', '+not-found']],
  ])('%s is drawn inside its navigators', (url, ids) => {
    expect((matchRoutes(buildRoutes(screens), url) ?? []).map((m) => m.route.id)).toEqual(ids);
  });

  it('gives every page its own URL and its own shell page copy', () => {
    const urls = pages.map(routeFileToPath);
    const keys = ROUTE_FILES.map(routeFileToPageKey).filter((key) => key !== null);
    expect(new Set(urls).size).toBe(urls.length);
    expect(new Set(keys).size).toBe(keys.length);
  });
});
