import {
  addCustomMemeBatch,
  customMemeBatchDeps,
  customMemeBatchSummaryMessage,
  type CustomMemeAsset,
} from '@lurq/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';
import { useAuthView } from '../../../app/feature-api/app-services';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';

/**
 * One add of picked pictures at a time. The desktop has no picture codec, so the first picture fails and the
 * rest stay unprocessed; the summary says so. The add ends with the panel or a change of account.
 */
export function useCustomMemeAdd() {
  const { stores } = useAppServices();
  const messaging = useMessaging();
  const { t, tp } = useI18n();
  const userNo = useAuthView((view) => view.session?.userNo ?? null);
  const [progress, setProgress] = useState<{ done: number; total: number } | null>(null);
  const controller = useRef<AbortController | null>(null);

  useEffect(
    () => () => {
      controller.current?.abort();
      controller.current = null;
    },
    [userNo],
  );

  const start = useCallback(
    async (assets: CustomMemeAsset[]) => {
      if (controller.current || assets.length === 0 || !userNo) return;
      const abort = new AbortController();
      controller.current = abort;
      setProgress({ done: 0, total: Math.min(assets.length, 10) });
      try {
        const result = await addCustomMemeBatch(customMemeBatchDeps(messaging.imApi, stores.customMemes, null), {
          assets,
          signal: abort.signal,
          onProgress: (done, total) => {
            if (!abort.signal.aborted) setProgress({ done, total });
          },
        });
        if (result.islandErrorKey) {
          showToast(t(result.islandErrorKey));
          return;
        }
        const summary = customMemeBatchSummaryMessage(result, { t, tp });
        if (summary) showToast(summary.text, summary.durationMs ? { durationMs: summary.durationMs } : undefined);
      } finally {
        if (controller.current === abort) controller.current = null;
        setProgress(null);
      }
    },
    [messaging, stores.customMemes, t, tp, userNo],
  );

  const cancel = useCallback(() => controller.current?.abort(), []);
  return { progress, start, cancel };
}
