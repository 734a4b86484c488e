import { callUserCheckNickname } from '@lurq/core';
import { useEffect, useRef, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';

/** Quiet time after the last keystroke before the name is checked. */
export const NICKNAME_CHECK_DELAY_MS = 400;

/**
 * Whether the server refused the name as typed: asked 400 ms after the last change, only the answer to the
 * latest change counts, and a failed check never marks the name (the save checks it again anyway).
 */
export function useNicknameCheck(nickname: string, enabled: boolean): [boolean, (rejected: boolean) => void] {
  const core = useCore();
  const [rejected, setRejected] = useState(false);
  const latest = useRef(0);
  const trimmed = nickname.trim();

  useEffect(() => {
    const ask = ++latest.current;
    if (!enabled) return undefined;
    const timer = setTimeout(
      () => {
        if (!trimmed) {
          setRejected(false);
          return;
        }
        callUserCheckNickname(core.httpClient, trimmed).then(
          (usable) => ask === latest.current && setRejected(!usable),
          () => ask === latest.current && setRejected(false),
        );
      },
      trimmed ? NICKNAME_CHECK_DELAY_MS : 0,
    );
    return () => clearTimeout(timer);
  }, [trimmed, enabled, core]);

  // Unmounting makes every answer still on its way stale.
  useEffect(
    () => () => {
      latest.current += 1;
    },
    [],
  );

  return [rejected, setRejected];
}
