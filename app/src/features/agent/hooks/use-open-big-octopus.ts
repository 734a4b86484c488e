import { openBigOctopus, resolveApiBaseUrl, type BigOctopusOpenSource } from '@lurq/core';
import { useCallback, useEffect, useRef } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useAppServices } from '../../../app/feature-api/app-services';

/** `useBigOctopusNavigation`: opens the agent's conversation from this screen. */
export function useOpenBigOctopus(): (source: BigOctopusOpenSource, conversationId?: string) => Promise<boolean> {
  const { core, stores } = useAppServices();
  const navigate = useNavigate();
  const location = useLocation();
  const path = useRef(location.pathname);
  useEffect(() => {
    path.current = location.pathname;
  });
  return useCallback(
    (source, conversationId) =>
      openBigOctopus(
        {
          store: stores.bigOctopus,
          signedIn: () => core.currentUserNo() !== null,
          currentPath: () => path.current,
          navigate: (to) => void navigate(to),
          contextKey: () => `${resolveApiBaseUrl()}|${core.currentUserNo() ?? ''}`,
        },
        source,
        conversationId,
      ),
    [core, stores, navigate],
  );
}
