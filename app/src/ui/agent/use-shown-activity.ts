import type { AgentActivityRun } from '@lurq/core';
import { useEffect, useRef, useState } from 'react';

export const ACTIVITY_MIN_SHOWN_MS = 1000;

type Shown = { runId: string; text: string } | null;

/**
 * The activity the status line shows: a shown activity stays at least 1 s before another activity of the same
 * run (or nothing) replaces it, so quick updates do not flicker; a new run shows at once.
 */
export function useShownActivity(run: AgentActivityRun | null | undefined): Shown {
  const [shown, setShown] = useState<Shown>(null);
  const since = useRef(0);
  const wanted: Shown = run ? { runId: run.runId, text: run.text } : null;
  const key = wanted ? `${wanted.runId}\u0000${wanted.text}` : '';

  useEffect(() => {
    const apply = () => {
      since.current = Date.now();
      setShown(wanted);
    };
    const sameRunOrHide = !wanted || (shown !== null && shown.runId === wanted.runId);
    const wait = shown && sameRunOrHide ? ACTIVITY_MIN_SHOWN_MS - (Date.now() - since.current) : 0;
    if (wait <= 0) {
      apply();
      return undefined;
    }
    const timer = setTimeout(apply, wait);
    return () => clearTimeout(timer);
    // `wanted` is rebuilt every render and `key` is what it stands for; `shown` only matters when `key` moves.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  return shown;
}
