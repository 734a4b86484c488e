import type { ComponentType } from 'react';
import type { FeatureRoute } from './feature-api/feature-manifest';
import type { RouteFile } from './route-table';

type LeaveScreen = 'NotFoundScreen' | 'MiniAppHostScreen' | 'BackScreen' | 'HomeRedirectScreen';

const leave = (name: LeaveScreen): FeatureRoute => ({
  screen: () => import('./screens/leave-screen').then((m) => ({ default: m[name] as ComponentType })),
});

/** Screens the app owns itself; features add theirs through their manifests. */
export const APP_ROUTES: ReadonlyMap<RouteFile, FeatureRoute> = new Map<RouteFile, FeatureRoute>([
  ['+not-found', leave('NotFoundScreen')],
  ['(main)/_layout', { screen: () => import('./main-tabs/main-tabs-layout') }],
  ['web', { screen: () => import('./screens/web-screen') }],
  ['app/host', leave('MiniAppHostScreen')],
  ['game/host', leave('BackScreen')],
  ['link-webview', leave('BackScreen')],
  ['app/index', leave('HomeRedirectScreen')],
  ['app/[...wechat]', leave('HomeRedirectScreen')],
  ['groups/private-history', leave('HomeRedirectScreen')],
  ['cross-region-consent', leave('BackScreen')],
  ['divination/qian', leave('HomeRedirectScreen')],
  ['debug/groups-visual', leave('HomeRedirectScreen')],
]);
