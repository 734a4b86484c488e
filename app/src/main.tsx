import {
  BootMark,
  configureAppBuild,
  createFetchTransport,
  createKeyValueStorage,
  createIndexedPendingFileStore,
  createShellFacilities,
  markBootStep,
  pageLocalStorage,
} from '@lurq/core';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot, createAppRouting } from './app/app-root';
import { APP_ROUTES } from './app/app-routes';
import { AppProvider } from './app/composition/app-provider';
import { readBuildSettings } from './app/composition/build-settings';
import { createAppComposition } from './app/composition/composition';
import { FEATURES } from './app/features';
import { startEarly } from './app/layout/start-up';
import { loadAppFonts } from './ui/fonts/load-fonts';
import './ui/global.css';

function boot(): void {
  markBootStep(BootMark.SCRIPT_READY);
  const build = readBuildSettings(import.meta.env);
  const hosts = { apiBaseUrl: build.apiBaseUrl, wsUrl: build.wsUrl };
  configureAppBuild({
    buildNumber: build.buildNumber,
    environments: { prod: hosts, dev: hosts },
    productWebOrigin: build.productWebOrigin,
    reachabilityProbeUrl: build.reachabilityProbeUrl,
    standInOrigin: build.localBuild ? new URL(build.apiBaseUrl).origin : null,
    // a local build's sticker pictures come from the stand-in, as its catalogue says
    ...(build.localBuild ? { contentHostOrigin: new URL(build.apiBaseUrl).origin } : {}),
    trustedHostSuffixes: build.trustedHostSuffixes,
  });
  const shell = createShellFacilities();
  // Inside the shell the session lives in its secure storage. Asking the shell goes through its keyring, so it
  // runs while the page renders; the session store waits for the answer.
  const sessionStorage = shell.secureSessionStorage().catch(() => null);
  // The faces too are fetched and decoded while the services are built and the first screen renders.
  void loadAppFonts();
  const services = createAppComposition({
    storage: createKeyValueStorage(pageLocalStorage),
    sessionStorage,
    pendingFiles: createIndexedPendingFileStore(() => window.indexedDB),
    transport: createFetchTransport(),
    shell,
    features: FEATURES,
    appRoutes: APP_ROUTES,
  });
  // The restore and the token refresh need no screen: their waits pass while the router is made, the first
  // screen's code loads and the first render runs.
  startEarly(services.core);
  const routing = createAppRouting(services.features.routes);
  if (build.localBuild) {
    // The end-to-end tests read what the page holds in memory, and queue a text as the composer would; a build
    // for distribution has no such doors.
    Object.assign(window, {
      __LURQ_INSPECT__: () =>
        JSON.stringify({ auth: services.core.auth.store.getState(), stores: services.core.stores.states() }),
      __LURQ_QUEUE_TEXT__: (conversationId: string, text: string) =>
        services.core.messaging.send.send(conversationId, text),
    });
  }
  const container = document.getElementById('root');
  if (container) {
    createRoot(container).render(
      <StrictMode>
        <AppProvider services={services}>
          <AppRoot routing={routing} />
        </AppProvider>
      </StrictMode>,
    );
  }
}

boot();
