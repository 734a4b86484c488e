import { useCallback, useEffect, useState } from 'react';

export type AsyncLoad<T> =
  | { status: 'loading'; retry(): void }
  | { status: 'done'; value: T; retry(): void }
  | { status: 'failed'; error: unknown; retry(): void };

/**
 * Runs `load` for `key` (again on `retry`, and whenever `key` changes; a null key waits). An answer that
 * belongs to an earlier key or attempt is never shown: the state remembers which one it answers.
 */
export function useAsyncLoad<T>(key: string | null, load: () => Promise<T>): AsyncLoad<T> {
  const [attempt, setAttempt] = useState(0);
  const [answer, setAnswer] = useState<{
    for: string;
    outcome: { ok: true; value: T } | { ok: false; error: unknown };
  } | null>(null);
  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  const current = key === null ? null : `${attempt}|${key}`;

  useEffect(() => {
    if (current === null) return undefined;
    let live = true;
    load().then(
      (value) => live && setAnswer({ for: current, outcome: { ok: true, value } }),
      (error: unknown) => live && setAnswer({ for: current, outcome: { ok: false, error } }),
    );
    return () => {
      live = false;
    };
    // `load` is read for the key it belongs to; a new closure alone is no reason to load again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [current]);

  if (!answer || answer.for !== current) return { status: 'loading', retry };
  return answer.outcome.ok
    ? { status: 'done', value: answer.outcome.value, retry }
    : { status: 'failed', error: answer.outcome.error, retry };
}
