import { useCallback, useRef, useState, type WheelEvent } from 'react';

const PULL_DISTANCE = 160;
const IDLE_MS = 400;

/**
 * Pull to refresh on the desktop: scrolling further up at the very top of the list (wheel or touchpad) past a
 * distance runs `refresh` once; the pull is forgotten after a short pause. Returns the wheel handler and whether
 * a refresh runs.
 */
export function usePullToRefresh(refresh: () => Promise<void>) {
  const [refreshing, setRefreshing] = useState(false);
  const pulled = useRef(0);
  const lastWheel = useRef(0);
  const running = useRef(false);
  const onWheel = useCallback(
    (event: WheelEvent<HTMLElement>) => {
      if (running.current || event.currentTarget.scrollTop > 0 || event.deltaY >= 0) {
        pulled.current = 0;
        return;
      }
      if (event.timeStamp - lastWheel.current > IDLE_MS) pulled.current = 0;
      lastWheel.current = event.timeStamp;
      pulled.current += -event.deltaY;
      if (pulled.current < PULL_DISTANCE) return;
      pulled.current = 0;
      running.current = true;
      setRefreshing(true);
      void refresh().finally(() => {
        running.current = false;
        setRefreshing(false);
      });
    },
    [refresh],
  );
  return { onWheel, refreshing };
}
