import { memo, useEffect, useState } from 'react';
import {
  Outlet,
  useLocation,
  useMatches,
  useNavigationType,
  UNSAFE_RouteContext as RouteContext,
  useRoutes,
  type Location,
  type RouteObject,
  type UIMatch,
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

/** A mounted screen with the routes its layer draws: the route table pruned to the branch its location matched. */
interface LayerEntry extends StackEntry<Location> {
  routes: RouteObject[];
}

// Each layer matches on its own, not below the root route's match. It is handed only the branch of the route table
// its location matched when it was pushed: matching the whole table flattens, ranks and compiles every route again,
// while the one branch matches the same way. A layer's location never changes, so it matches again when the router
// moves, not on every draw of the stack above it.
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

/** The routes along `ids` (outermost first) as a one-branch table; the whole table when one is not found. */
export function matchedBranch(routes: RouteObject[], ids: readonly string[]): RouteObject[] {
  const chain: RouteObject[] = [];
  let level = routes;
  for (const id of ids) {
    const route = level.find((candidate) => candidate.id === id);
    if (!route) return routes;
    chain.push(route);
    level = route.children ?? [];
  }
  let branch: RouteObject[] = [];
  for (const route of chain.reverse()) {
    if (!branch.length) branch = [route];
    // an index route has no children: only the innermost route may be one
    else if (route.index) return routes;
    else branch = [{ ...route, children: branch }];
  }
  return branch;
}

/** The entry of the router's current location, from the router's own matches (the root route's first). */
function entryFor(location: Location, matches: readonly UIMatch[], root: Required<StackRootHandle>): LayerEntry {
  const file = (matches[matches.length - 1]?.handle as { file?: string } | undefined)?.file ?? '';
  const routes = matchedBranch(
    root.routes,
    matches.slice(1).map((match) => match.id),
  );
  return { key: location.key, location, keepBelowAlive: root.keepsBelowAlive(file), routes };
}

/**
 * The screens under the root layout. A contained transparent modal is drawn over the screens below it,
 * which stay mounted; every change of the stack is reported to the transition tracker.
 */
export function ScreenStack() {
  const location = useLocation();
  const action = useNavigationType();
  const matches = useMatches();
  const root = matches[0]?.handle as StackRootHandle | undefined;
  const routes = root?.routes;
  const keepsBelowAlive = root?.keepsBelowAlive;
  const [state, setState] = useState<{ key: string | null; stack: LayerEntry[] }>({ key: null, stack: [] });
  let stack = state.stack;
  if (routes && keepsBelowAlive && state.key !== location.key) {
    stack = nextStack(state.stack, action, entryFor(location, matches, { routes, keepsBelowAlive }));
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
            <Layer routes={entry.routes} location={entry.location} />
          </ScreenFocusContext.Provider>
        </div>
      ))}
    </>
  );
}
