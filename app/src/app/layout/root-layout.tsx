import { AnalyticsEvent, getWebTrust, subscribeEnvironmentChange } from '@lurq/core';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { ScreenStack } from '../stack/screen-stack-view';
import { BootstrapFailedPanel } from './bootstrap-failed-panel';
import { AppErrorBoundary } from './error-boundary';
import { IslandListGate, useIslandGateView } from './island-list-gate';
import { useAuthStatus } from './session-hooks';
import { resolveAppShellPhase } from './shell-phase';
import { readStoredChoices, restoreSession } from './start-up';
import { useConsentStore } from '../consent/consent-store';
import { PrivacyConsentModal } from '../consent/privacy-consent-modal';
import { useProtectedRoute } from '../guard/use-protected-route';
import { AiConsentProvider } from '../main-tabs/ai-consent';
import { InAppMessageBanner } from '../main-tabs/in-app-banner';
import { LaunchPopupHost } from '../main-tabs/launch-popup';
import { PermissionRationaleOverlay } from '../main-tabs/permission-rationale';
import { HorizontalSafeArea, VerticalBarOverlay } from '../main-tabs/root-hosts';
import { ProfileNavigationHost } from '../main-tabs/profile-navigation-host';
import { WindowGeometryProvider } from '../main-tabs/window-geometry';
import { canGoBack, goBackOrHome } from '../../ui/navigation/go-back';
import { useDesktopContextMenuGuard } from '../shell/context-menu-guard';
import { useDesktopUpdateCheck } from '../shell/use-desktop-update-check';
import { useWebIntent } from '../web/web-intent';
import { useAppServices } from '../feature-api/app-services';
import { LIFECYCLE_SLOTS, type LifecycleSlot } from '../feature-api/lifecycle-slots';
import { useLaunchSync } from '../wiring/use-launch-sync';
import { useConversationPrefetch, useRealtimeLifecycle } from '../wiring/realtime-lifecycle';
import { AlertDialog } from '../../ui/alert/alert-dialog';
import { useColorMode } from '../../ui/color-mode/color-mode-store';
import { useDesktopEscClose } from '../../ui/esc/use-desktop-esc-close';
import { appFontsLoaded, loadAppFonts } from '../../ui/fonts/load-fonts';
import { useFirstScreensLoaded } from '../stack/first-screens';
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
  // The entry starts the load before the first render, which mostly finds the faces in already.
  const [loaded, setLoaded] = useState(appFontsLoaded);
  useEffect(() => {
    if (loaded) return undefined;
    let live = true;
    // A failed load keeps the phase at "loading"; the faces ship inside the page's own assets.
    void loadAppFonts().then((ok) => live && ok && setLoaded(true));
    return () => {
      live = false;
    };
  }, [loaded]);
  return loaded;
}

// A page shown but never painted (a window the desktop keeps unmapped) still starts its lifecycles after this long.
const FIRST_PAINT_LIMIT_MS = 1_000;

/**
 * True from the turn after the first frame painted once `ready` held (a hidden page paints none: at once), and from
 * then on.
 */
function usePaintedOnceReady(ready: boolean): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => {
    if (!ready || painted) return undefined;
    const done = () => setPainted(true);
    if (document.visibilityState === 'hidden' || typeof requestAnimationFrame !== 'function') {
      const timer = setTimeout(done, 0);
      return () => clearTimeout(timer);
    }
    let timer = setTimeout(done, FIRST_PAINT_LIMIT_MS);
    // A frame's callbacks run before it is painted; the turn after them comes once it has been.
    const frame = requestAnimationFrame(() => {
      clearTimeout(timer);
      timer = setTimeout(done, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [ready, painted]);
  return painted;
}

/** Stays true from the first render that saw the condition true. */
function useTrueOnceSeen(condition: boolean): boolean {
  const [seen, setSeen] = useState(condition);
  if (condition && !seen) setSeen(true);
  return seen || condition;
}

// Lifecycles the app owns itself, mounted in their slot ahead of the features' ones.
const APP_LIFECYCLES: Partial<Record<LifecycleSlot, () => void>> = {
  realtimeLifecycle: useRealtimeLifecycle,
  conversationPrefetch: useConversationPrefetch,
};

const slotRange = (from: LifecycleSlot, to: LifecycleSlot) =>
  LIFECYCLE_SLOTS.slice(LIFECYCLE_SLOTS.indexOf(from), LIFECYCLE_SLOTS.indexOf(to) + 1);

/** The hooks of the given slots in slot order; fixed for the page's life, so hook order never changes. */
function useSlotHooks(slots: readonly LifecycleSlot[]): (() => void)[] {
  const { features } = useAppServices();
  const [hooks] = useState(() =>
    slots.flatMap((slot) => [...(APP_LIFECYCLES[slot] ? [APP_LIFECYCLES[slot]] : []), ...features.lifecycles(slot)]),
  );
  return hooks;
}

/**
 * The lifecycles from the realtime one on. They mount once the shell's first ready frame is painted: their start
 * (the realtime connection, the messaging core, the syncs that follow a sign-in) then comes after the first screen
 * is on the window rather than between the island list's answer and that screen.
 */
function AfterShellLifecycles({ hooks }: { hooks: readonly (() => void)[] }) {
  for (const run of hooks) run();
  return null;
}

/** The root of every screen: start-up effects in order, the shell phase, and the hosts over the screens. */
export function RootLayout() {
  const [modalWindow] = useState(createPageModalWindow);
  const { core } = useAppServices();
  const fontsLoaded = useFontsLoaded();
  const authStatus = useAuthStatus();
  const consentStatus = useConsentStore((s) => s.status);
  const mode = useColorMode();
  const location = useLocation();
  const navigate = useNavigate();
  const navigationReady = useNavigationReady();
  const [bootstrapFailed, setBootstrapFailed] = useState(false);
  const [bootstrapRun, setBootstrapRun] = useState(0);
  const cleanups = useSlotHooks(slotRange('notebookPendingNoteCleanup', 'notebookPendingPhotoCleanup'));
  const beforeShellHooks = useSlotHooks(slotRange('phoneCalendarPreload', 'desktopMessageNotifications'));
  const afterShellHooks = useSlotHooks(slotRange('realtimeLifecycle', 'exitReasonReport'));

  useEffect(() => {
    document.documentElement.style.colorScheme = mode;
    document.body.style.background = color.bgApp;
  }, [mode]);

  useEffect(() => readStoredChoices(core), [core]);

  // A pending outside link belongs to the environment it arrived in.
  useEffect(() => {
    const reset = () => useWebIntent.getState().resetForEnvironment({ trustedOrigins: getWebTrust() });
    reset();
    return subscribeEnvironmentChange(reset);
  }, []);

  for (const run of cleanups) run();

  useEffect(() => {
    if (consentStatus !== 'granted') return;
    // A rejected restore leaves the status "loading"; the panel offers another try or a sign-out.
    restoreSession(core).then(
      () => setBootstrapFailed(false),
      () => setBootstrapFailed(true),
    );
  }, [consentStatus, core, bootstrapRun]);

  // The login push guide never starts on the desktop, so the landing is never deferred.
  const landingDeferred = false;
  useProtectedRoute(landingDeferred, navigationReady);
  useLaunchSync();

  for (const run of beforeShellHooks) run();
  useDesktopUpdateCheck();
  useDesktopContextMenuGuard();
  useDesktopEscClose(
    { pathname: location.pathname, canGoBack, goBack: () => goBackOrHome(navigate) },
    navigationReady,
    core.shell.isDesktopShell(),
  );

  const screensLoaded = useFirstScreensLoaded();
  const gateView = useIslandGateView();
  const firstIslandsSettled = useTrueOnceSeen(authStatus !== 'loading' && gateView !== 'spinner');
  const phase = resolveAppShellPhase({ consentStatus, fontsLoaded, screensLoaded, authStatus, firstIslandsSettled });
  // Mounted once and kept whatever the phase does later, after everything else.
  const lifecycles = usePaintedOnceReady(phase === 'ready') ? <AfterShellLifecycles hooks={afterShellHooks} /> : null;

  const consentShown = useRef(false);
  useEffect(() => {
    if (consentStatus !== 'required' || consentShown.current) return;
    consentShown.current = true;
    core.telemetry.safeTrack(AnalyticsEvent.APP_CONSENT_SHOW);
  }, [consentStatus, core]);

  const readyTracked = useRef(false);
  useEffect(() => {
    if (phase !== 'ready' || readyTracked.current) return;
    readyTracked.current = true;
    core.telemetry.safeTrack(AnalyticsEvent.APP_INTERACTIVE_READY, {
      duration_ms: Date.now() - layoutLoadedAt,
      consent_status: consentStatus,
      auth_status: authStatus,
    });
    // The desktop has no analytics sink; the start-up benchmark reads this mark instead.
    performance.mark?.(AnalyticsEvent.APP_INTERACTIVE_READY, { detail: { auth_status: authStatus } });
  }, [phase, consentStatus, authStatus, core]);

  let content: ReactNode;
  if (phase === 'consent') {
    content = (
      <>
        <FullScreenSpinner />
        {consentStatus === 'required' ? <PrivacyConsentModal /> : null}
      </>
    );
  } else if (phase !== 'ready' && bootstrapFailed) {
    content = (
      <BootstrapFailedPanel
        onRetry={() => {
          setBootstrapFailed(false);
          setBootstrapRun((n) => n + 1);
        }}
        onSignOut={() => void core.authController.signOut()}
      />
    );
  } else if (phase !== 'ready') {
    content = <FullScreenSpinner />;
  } else {
    content = (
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
            <IslandListGate view={gateView} />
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
  return (
    <>
      {content}
      {lifecycles}
    </>
  );
}
