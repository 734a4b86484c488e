import { useLocation } from 'react-router';
import { appSources } from './app-sources';
import { Button } from '../../ui/primitives/button';
import { FullScreenSpinner } from '../../ui/primitives/spinner';
import { color } from '../../ui/tokens/color';
import { fontSize } from '../../ui/tokens/tokens';
import { tr } from '../../ui/translate';

export type IslandGateView = 'none' | 'error' | 'spinner';

export function resolveIslandGate(input: {
  pathname: string;
  status: 'loading' | 'anon' | 'authed';
  islandCount: number | null;
  islandListError: boolean;
}): IslandGateView {
  if (input.pathname === '/web') return 'none';
  const signedIn = input.status === 'authed';
  if (signedIn && input.islandListError) return 'error';
  if (input.status === 'loading' || (signedIn && input.islandCount === null)) return 'spinner';
  return 'none';
}

/** Covers the screens until the island list is known (never on "/web"). */
export function IslandListGate() {
  const { pathname } = useLocation();
  const sources = appSources();
  const view = resolveIslandGate({
    pathname,
    status: sources.useAuthStatus(),
    islandCount: sources.useIslandCount(),
    islandListError: sources.useIslandListError(),
  });
  if (view === 'spinner') return <FullScreenSpinner />;
  if (view === 'none') return null;
  return (
    <div
      style={{
        position: 'fixed',
        inset: 0,
        background: color.bgApp,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 16,
      }}
    >
      <div style={{ fontSize: fontSize.base, color: color.textPrimary }}>{tr('common.loadFailed')}</div>
      <Button title={tr('common.retry')} variant="secondary" onPress={() => sources.retryIslandList()} />
    </div>
  );
}
