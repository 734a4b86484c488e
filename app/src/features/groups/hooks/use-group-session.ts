import { createGroupSession } from '@lurq/core';
import { useMemo } from 'react';
import { useCore } from '../../../app/feature-api/app-services';

/** The groups API bound to the account this screen opened under. */
export function useGroupSession() {
  const core = useCore();
  return useMemo(
    () =>
      createGroupSession(core.httpClient, {
        userNo: () => core.currentUserNo(),
        baseUrl: () => core.currentContextKey(),
      }),
    [core],
  );
}
