import { useEffect } from 'react';
import { showToast } from '../../ui/toast/toast-store';
import { useCore } from '../feature-api/app-services';

/** What the messaging core tells the person (refusals, failed writes, switched reply modes) shows as a toast. */
export function useMessagingNotices(): void {
  const core = useCore();
  useEffect(() => core.messaging.subscribeNotices((text) => showToast(text)), [core]);
}
