import { useEffect, useMemo, useState } from 'react';
import { readSplitLayoutEnabled } from '@lurq/core';
import { useLaunchSettings } from '../layout/session-hooks';
import { isSameSplitLayout, resolveSplitLayout, SPLIT_SETTLE_MS, type SplitLayout } from './split-layout';
import { useWindowGeometry } from './window-geometry';

export function useSplitLayoutEnabled(): boolean {
  return readSplitLayoutEnabled(useLaunchSettings());
}

/** The applied layout; a changed size takes effect 200 ms after the last change. */
export function useSplitLayout(): SplitLayout {
  const { width, height, regions } = useWindowGeometry();
  const enabled = useSplitLayoutEnabled();
  const computed = useMemo<SplitLayout>(
    () => (enabled ? resolveSplitLayout(width, height, regions) : { mode: 'single' }),
    [enabled, width, height, regions],
  );
  const [applied, setApplied] = useState(computed);
  const same = isSameSplitLayout(applied, computed);
  useEffect(() => {
    if (same) return undefined;
    const timer = setTimeout(() => setApplied(computed), SPLIT_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [same, computed]);
  return applied;
}
