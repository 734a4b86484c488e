import type { GroupSession } from '@lurq/core';
import { useCallback, useEffect, useState } from 'react';

/** The waiting group's invite link: read when the room opens (the unexpired one is reused) and on each action. */
export function useInviteLink(session: GroupSession, groupNo: string | null) {
  const [held, setHeld] = useState<{ groupNo: string; url: string } | null>(null);
  useEffect(() => {
    if (!groupNo) return undefined;
    let live = true;
    session.api.invite(groupNo).then(
      (answer) => live && setHeld({ groupNo, url: answer.url }),
      () => undefined, // the copy action asks again and shows its own failure
    );
    return () => {
      live = false;
    };
  }, [groupNo, session]);
  const fetch = useCallback(
    async (regenerate: boolean) => {
      if (!groupNo) throw new Error('no group');
      const answer = await session.api.invite(groupNo, regenerate);
      setHeld({ groupNo, url: answer.url });
      return answer.url;
    },
    [groupNo, session],
  );
  return { link: held && held.groupNo === groupNo ? held.url : null, fetch };
}
