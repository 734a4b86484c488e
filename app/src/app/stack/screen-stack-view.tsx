import { memo, useEffect, useState } from 'react';
import {
  matchRoutes,
  Outlet,
  useLocation,
  useMatches,
  useNavigationType,
  UNSAFE_RouteContext as RouteContext,
  useRoutes,
  type Location,
  type RouteObject,
} from 'react-router';
import { nextStack, type StackEntry } from './screen-stack';
import { ScreenFocusContext } from './screen-focus';
import { useTransitionTracker } from './transition-tracker';

/** What the root route's handle carries for the stack: the routes drawn in each layer. */
export interface StackRootHandle {
  routes?: RouteObject[];
  keepsBelowAlive?: (file: string) => boolean;
}

const TOP_LEVEL = { outlet: null, matches: [], isDataRoute: false };

// Each layer matches the whole route table on its own, not below the root route's match. A layer's location never
// changes, so it matches again when the router moves, not on every draw of the stack above it.
const Layer = memo(function Layer({ routes, location }: { routes: RouteObject[]; location: Location }) {
  return (
    <RouteContext.Provider value={TOP_LEVEL}>
      <LayerRoutes routes={routes} location={location} />
    </RouteContext.Provider>
  );
});

function LayerRoutes({ routes, location }: { routes: RouteObject[]; location: Location }) {
  return useRoutes(routes, location);
}

function entryFor(location: Location, root: Required<StackRootHandle>): StackEntry<Location> {
  const matches = matchRoutes(root.routes, location) ?? [];
  const file = (matches[matches.length - 1]?.route.handle as { file?: string } | undefined)?.file ?? '';
  return { key: location.key, location, keepBelowAlive: root.keepsBelowAlive(file) };
}

/**
 * The screens under the root layout. A contained transparent modal is drawn over the screens below it,
 * which stay mounted; every change of the stack is reported to the transition tracker.
 */
export function ScreenStack() {
  const location = useLocation();
  const action = useNavigationType();
  const root = useMatches()[0]?.handle as StackRootHandle | undefined;
  const routes = root?.routes;
  const keepsBelowAlive = root?.keepsBelowAlive;
  const [state, setState] = useState<{ key: string | null; stack: StackEntry<Location>[] }>({ key: null, stack: [] });
  let stack = state.stack;
  if (routes && keepsBelowAlive && state.key !== location.key) {
    stack = nextStack(state.stack, action, entryFor(location, { routes, keepsBelowAlive }));
    setState({ key: location.key, stack });
  }

  useEffect(() => {
    const tracker = useTransitionTracker.getState();
    tracker.start();
    // The new screen has been committed; the transition ends once it is on screen.
    let ended = false;
    const finish = () => {
      if (ended) return;
      ended = true;
      tracker.end();
    };
    const frame = requestAnimationFrame(finish);
    return () => {
      cancelAnimationFrame(frame);
      finish();
    };
  }, [location.key]);

  if (!routes || !keepsBelowAlive) return <Outlet />;
  return (
    <>
      {stack.map((entry, index) => (
        <div
          key={entry.key}
          data-testid="stack-layer"
          // Layers have no background of their own, so a modal shows the live screen below through it.
          style={{ position: 'absolute', inset: 0 }}
          aria-hidden={index < stack.length - 1 ? true : undefined}
        >
          <ScreenFocusContext.Provider value={index === stack.length - 1}>
            <Layer routes={routes} location={entry.location} />
          </ScreenFocusContext.Provider>
        </div>
      ))}
    </>
  );
}
