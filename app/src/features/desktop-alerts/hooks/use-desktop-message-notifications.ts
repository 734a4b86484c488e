import { createDesktopAlertShell } from '@lurq/core';
import { useEffect, useRef } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useAppServices } from '../../../app/feature-api/app-services';
import { appAlertDeps } from '../alerts/app-alert-deps';
import { startMessageAlerts } from '../alerts/message-alerts';

/**
 * The page's half of the desktop alerts, mounted once by the root layout: the badge, the tray preview, toasts,
 * the sound and the tray alert for new messages, and the conversation a toast or a preview row asks for.
 * Outside the desktop shell it does nothing.
 */
export function useDesktopMessageNotifications(): void {
  const { core, stores } = useAppServices();
  const navigate = useNavigate();
  const location = useLocation();
  const path = useRef(location.pathname);
  const go = useRef(navigate);
  useEffect(() => {
    path.current = location.pathname;
    go.current = navigate;
  });

  useEffect(() => {
    if (!core.shell.isDesktopShell()) return undefined;
    let stop: (() => void) | null = null;
    let disposed = false;
    const shell = createDesktopAlertShell();
    // The path follows what this shell offers; the alerts start once that is known.
    void shell.resolvePath().then((desktopPath) => {
      if (disposed) return;
      stop = startMessageAlerts(
        appAlertDeps({
          core,
          stores,
          shell,
          path: desktopPath,
          navigate: (to) => void go.current(to),
          currentPath: () => path.current,
        }),
      );
    });
    return () => {
      disposed = true;
      stop?.();
    };
  }, [core, stores]);
}
