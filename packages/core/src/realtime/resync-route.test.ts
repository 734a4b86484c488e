import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createResyncRoute, type ResyncRouteReport, type ResyncRunContext } from './resync-route.ts';

function makeRoute(outcome: (context: ResyncRunContext) => boolean | Promise<boolean>, maxAttempts = 10) {
  const runs: (ResyncRunContext & { at: number })[] = [];
  const reports: ResyncRouteReport[] = [];
  const route = createResyncRoute({
    route: 'list',
    run: (context) => {
      runs.push({ ...context, at: Date.now() });
      return outcome(context);
    },
    canAttempt: () => true,
    maxAttempts: () => maxAttempts,
    onReport: (report) => reports.push(report),
  });
  return { route, runs, reports };
}

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('resync route', () => {
  it('backs off 1, 2, 4, 8, 16, then 30 s and is capped after the tenth failure', async () => {
    const { route, runs, reports } = makeRoute(() => false);
    route.trigger('ws');
    await vi.advanceTimersByTimeAsync(600000);
    const gaps = runs.slice(1).map((run, i) => run.at - (runs[i]?.at ?? 0));
    expect(gaps).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000]);
    expect(runs.map((run) => run.attempt)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(reports).toMatchObject([{ kind: 'abandoned', reason: 'cap', attempts: 10 }]);

    route.trigger('poll');
    route.retryNow();
    await vi.advanceTimersByTimeAsync(60000);
    expect(runs).toHaveLength(10);

    route.trigger('resync');
    await vi.advanceTimersByTimeAsync(0);
    expect(runs.at(-1)).toMatchObject({ trigger: 'resync', full: true });
  });

  it('queues one rerun while a run is in flight and marks the run after "resync" full', async () => {
    let finish: (ok: boolean) => void = () => undefined;
    const { route, runs } = makeRoute(() => new Promise<boolean>((resolve) => (finish = resolve)));
    route.trigger('ws');
    route.trigger('resync');
    route.trigger('ws');
    route.trigger('poll');
    finish(true);
    await vi.advanceTimersByTimeAsync(0);
    finish(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(runs.map(({ trigger, full }) => ({ trigger, full }))).toEqual([
      { trigger: 'ws', full: false },
      { trigger: 'ws', full: true },
    ]);
  });

  it('ignores the answer of a run started before a cancel and reports the abandonment', async () => {
    let finish: (ok: boolean) => void = () => undefined;
    const { route, runs, reports } = makeRoute((context) =>
      context.attempt === 0 ? false : new Promise<boolean>((resolve) => (finish = resolve)),
    );
    route.trigger('ws');
    await vi.advanceTimersByTimeAsync(1000);
    route.cancel('logout');
    finish(false);
    await vi.advanceTimersByTimeAsync(60000);
    expect(runs).toHaveLength(2);
    expect(reports).toMatchObject([{ kind: 'abandoned', reason: 'logout', attempts: 1 }]);
  });
});
