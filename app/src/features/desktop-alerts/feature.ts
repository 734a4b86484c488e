import { defineFeature } from '../../app/feature-api/feature-manifest';
import { useDesktopMessageNotifications } from './hooks/use-desktop-message-notifications';

/** Desktop alerts for new messages: badge, tray preview, toasts, sound and the blinking tray. */
export const desktopAlertsFeature = defineFeature({
  name: 'desktop-alerts',
  lifecycles: { desktopMessageNotifications: useDesktopMessageNotifications },
});
