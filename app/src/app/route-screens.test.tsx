import { render } from '@testing-library/react';
import { Suspense, type ComponentType } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { createRouteScreens, type RouteScreens } from './route-screens';
import type { RouteFile } from './route-table';
import AppBackground from './screens/app-background';
import { loadFirstScreens } from './stack/first-screens';

const FILE = 'settings/about' as RouteFile;
const About: ComponentType = () => <p>about</p>;

function screensWith(screen: () => Promise<{ default: ComponentType }>) {
  const load = vi.fn(screen);
  return { load, screens: createRouteScreens(new Map([[FILE, { screen: load }]])) };
}

/** What the route shows straight after its first draw, before any pending load could answer. */
function firstDraw(screens: RouteScreens): string {
  const Screen = screens.routeScreen(FILE);
  const { container, unmount } = render(
    <Suspense fallback={<p>waiting</p>}>
      <Screen />
    </Suspense>,
  );
  const text = container.textContent ?? '';
  unmount();
  return text;
}

describe('route screens', () => {
  it('draws a preloaded screen at once, with one load shared by every ask', async () => {
    const { load, screens } = screensWith(async () => ({ default: About }));
    const drawn = screens.routeScreen(FILE);
    await Promise.all([screens.preload(FILE), screens.preload(FILE)]);
    expect(firstDraw(screens)).toBe('about');
    expect(screens.routeScreen(FILE)).toBe(drawn);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('waits for a screen that is not in yet', () => {
    const { screens } = screensWith(() => new Promise(() => undefined));
    expect(firstDraw(screens)).toBe('waiting');
  });

  it('loads again after a failed load, and shows the background on a route without a screen', async () => {
    let fail = true;
    const { load, screens } = screensWith(async () => {
      if (fail) throw new Error('chunk');
      return { default: About };
    });
    await expect(screens.preload(FILE)).rejects.toThrow('chunk');
    fail = false;
    await screens.preload(FILE);
    expect(firstDraw(screens)).toBe('about');
    expect(load).toHaveBeenCalledTimes(2);
    expect(screens.routeScreen('settings/cache' as RouteFile)).toBe(AppBackground);
  });

  it('reports the first screens loaded once every load has settled, failed ones included', async () => {
    let arrive: (module: { default: ComponentType }) => void = () => undefined;
    const { screens } = screensWith(() => new Promise((resolve) => (arrive = resolve)));
    const broken = createRouteScreens(new Map([[FILE, { screen: () => Promise.reject(new Error('chunk')) }]]));
    const first = loadFirstScreens(screens, [FILE, 'settings/cache' as RouteFile]);
    const failed = loadFirstScreens(broken, [FILE]);
    await failed.loaded;
    expect([first.isLoaded(), failed.isLoaded()]).toEqual([false, true]);
    arrive({ default: About });
    await first.loaded;
    expect(first.isLoaded()).toBe(true);
  });
});
