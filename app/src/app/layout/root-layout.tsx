import { useEffect, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { ScreenStack } from '../stack/screen-stack-view';
import { appSources } from './app-sources';
import { AppErrorBoundary } from './error-boundary';
import { lifecycle, runPostConsentBootstrap } from './feature-lifecycles';
import { IslandListGate } from './island-list-gate';
import { resolveAppShellPhase } from './shell-phase';
import { useConsentStore } from '../consent/consent-store';
import { PrivacyConsentModal } from '../consent/privacy-consent-modal';
import { useProtectedRoute } from '../guard/use-protected-route';
import { AiConsentProvider } from '../main-tabs/ai-consent';
import { InAppMessageBanner } from '../main-tabs/in-app-banner';
import { LaunchPopupHost } from '../main-tabs/launch-popup';
import { PermissionRationaleOverlay } from '../main-tabs/permission-rationale';
import { HorizontalSafeArea, ProfileNavigationHost, VerticalBarOverlay } from '../main-tabs/root-hosts';
import { WindowGeometryProvider } from '../main-tabs/window-geometry';
import { canGoBack, goBackOrHome } from '../screens/navigation';
import { useDesktopContextMenuGuard } from '../shell/context-menu-guard';
import { useDesktopUpdateCheck } from '../shell/use-desktop-update-check';
import { AnalyticsEvent } from '../telemetry/analytics-events';
import { safeTrack } from '../telemetry/track';
import { AlertDialog } from '../../ui/alert/alert-dialog';
import { useColorMode } from '../../ui/color-mode/color-mode-store';
import { useDesktopEscClose } from '../../ui/esc/use-desktop-esc-close';
import { loadAppFonts } from '../../ui/fonts/load-fonts';
import { PageModalBackground, PageModalContext, PageModalHost } from '../../ui/page-modal/page-modal';
import { createPageModalWindow } from '../../ui/page-modal/page-modal-window';
import { FullScreenSpinner } from '../../ui/primitives/spinner';
import { Toast } from '../../ui/toast/toast';
import { color } from '../../ui/tokens/color';

const layoutLoadedAt = Date.now();

/** True once the router has rendered; re-checked on the next turn after every render until then. */
export function useNavigationReady(): boolean {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    if (ready) return undefined;
    const timer = setTimeout(() => setReady(true), 0);
    return () => clearTimeout(timer);
  }, [ready]);
  return ready;
}

function useFontsLoaded(): boolean {
  const [loaded, setLoaded] = useState(false);
  useEffect(() => {
    let live = true;
    // A failed load keeps the phase at "loading"; the faces ship inside the page's own assets.
    void loadAppFonts().then((ok) => live && ok && setLoaded(true));
    return () => {
      live = false;
    };
  }, []);
  return loaded;
}

/** The root of every screen: start-up effects in order, the shell phase, and the hosts over the screens. */
export function RootLayout() {
  const [modalWindow] = useState(createPageModalWindow);
  const sources = appSources();
  const fontsLoaded = useFontsLoaded();
  const authStatus = sources.useAuthStatus();
  const consentStatus = useConsentStore((s) => s.status);
  const mode = useColorMode();
  const location = useLocation();
  const navigate = useNavigate();
  const navigationReady = useNavigationReady();

  useEffect(() => {
    document.documentElement.style.colorScheme = mode;
    document.body.style.background = color.bgApp;
  }, [mode]);

  useEffect(() => {
    sources.ensureEnvironmentReady();
    useConsentStore.getState().hydrate();
  }, [sources]);

  lifecycle('notebookPendingNoteCleanup')();
  lifecycle('notebookPendingPhotoCleanup')();

  useEffect(() => {
    if (consentStatus !== 'granted') return;
    runPostConsentBootstrap();
    // A rejected restore is reported by the session store and leaves the spinner up.
    sources.bootstrap().catch(() => undefined);
  }, [consentStatus, sources]);

  // The login push guide never starts on the desktop, so the landing is never deferred.
  const landingDeferred = false;
  useProtectedRoute(landingDeferred, navigationReady);
  lifecycle('launchSync')();

  lifecycle('phoneCalendarPreload')();
  lifecycle('calendarImport')();
  lifecycle('stickerCatalogueRefresh')();
  lifecycle('pushRegistration')();
  lifecycle('rechargeRescan')();
  lifecycle('desktopMessageNotifications')();
  useDesktopUpdateCheck();
  useDesktopContextMenuGuard();
  useDesktopEscClose({ pathname: location.pathname, canGoBack, goBack: () => goBackOrHome(navigate) }, navigationReady);
  lifecycle('realtimeLifecycle')();
  lifecycle('aiAgentSync')();
  lifecycle('calendarSyncLifecycle')();
  lifecycle('conversationPrefetch')();
  lifecycle('privateModeSync')();
  lifecycle('islandGamePrefetch')();
  lifecycle('reminderPauseNotices')();
  lifecycle('analyticsUser')();
  lifecycle('analyticsCommonContext')();
  lifecycle('exitReasonReport')();

  const phase = resolveAppShellPhase({ consentStatus, fontsLoaded, authStatus });

  const consentShown = useRef(false);
  useEffect(() => {
    if (consentStatus !== 'required' || consentShown.current) return;
    consentShown.current = true;
    safeTrack(AnalyticsEvent.APP_CONSENT_SHOW);
  }, [consentStatus]);

  const readyTracked = useRef(false);
  useEffect(() => {
    if (phase !== 'ready' || readyTracked.current) return;
    readyTracked.current = true;
    safeTrack(AnalyticsEvent.APP_INTERACTIVE_READY, {
      duration_ms: Date.now() - layoutLoadedAt,
      consent_status: consentStatus,
      auth_status: authStatus,
    });
    // The desktop has no analytics sink; the start-up benchmark reads this mark instead.
    performance.mark?.(AnalyticsEvent.APP_INTERACTIVE_READY, { detail: { auth_status: authStatus } });
  }, [phase, consentStatus, authStatus]);

  if (phase === 'consent') {
    return (
      <>
        <FullScreenSpinner />
        {consentStatus === 'required' ? <PrivacyConsentModal /> : null}
      </>
    );
  }
  if (phase !== 'ready') return <FullScreenSpinner />;

  return (
    <WindowGeometryProvider>
      <HorizontalSafeArea>
        <PageModalContext.Provider value={modalWindow}>
          <AppErrorBoundary>
            <PageModalBackground>
              <div style={{ position: 'fixed', inset: 0, background: color.bgApp, color: color.textPrimary }}>
                <ScreenStack />
              </div>
            </PageModalBackground>
          </AppErrorBoundary>
          <IslandListGate />
          <AiConsentProvider />
          <ProfileNavigationHost />
          <LaunchPopupHost />
          <InAppMessageBanner />
          <AlertDialog />
          <PageModalHost window={modalWindow} />
          <Toast />
          <PermissionRationaleOverlay />
        </PageModalContext.Provider>
      </HorizontalSafeArea>
      <VerticalBarOverlay />
    </WindowGeometryProvider>
  );
}
