import { act, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-composition';
import { createRowViewability, useViewableRows } from './row-viewability';
import { useChatCards } from './use-chat-cards';

/** An intersection observer moved by hand: `show` and `hide` say which observed rows cross the list's edge. */
class FakeObserver {
  static last: FakeObserver | null = null;
  readonly observed = new Set<Element>();
  constructor(
    private readonly callback: IntersectionObserverCallback,
    readonly options: IntersectionObserverInit,
  ) {
    FakeObserver.last = this;
  }
  observe(node: Element) {
    this.observed.add(node);
  }
  unobserve(node: Element) {
    this.observed.delete(node);
  }
  disconnect() {
    this.observed.clear();
  }
  cross(nodes: Element[], isIntersecting: boolean) {
    const entries = nodes
      .filter((node) => this.observed.has(node))
      .map((target) => ({ target, isIntersecting }) as IntersectionObserverEntry);
    this.callback(entries, this as unknown as IntersectionObserver);
  }
}

const row = (id: string | null) => {
  const node = document.createElement('div');
  if (id) node.setAttribute('data-viewable-id', id);
  return node;
};

describe('rows on screen', () => {
  it.each<[string, (o: FakeObserver, rows: Element[]) => void, string[][]]>([
    ['rows entering report their ids', (o, [a, b]) => o.cross([a!, b!], true), [['m1', 'm2']]],
    [
      'a row leaving is dropped, one seen again comes back',
      (o, [a, b]) => {
        o.cross([a!, b!], true);
        o.cross([a!], false);
        o.cross([a!], true);
      },
      [['m1', 'm2'], ['m2'], ['m2', 'm1']],
    ],
    ['a row reported twice changes nothing', (o, [a]) => (o.cross([a!], true), o.cross([a!], true)), [['m1']]],
    ['a row of no message (a divider) is never reported', (o, [, , c]) => o.cross([c!], true), []],
  ])('%s', (_, move, expected) => {
    const reports: string[][] = [];
    const rows = [row('m1'), row('m2'), row(null)];
    const tracker = createRowViewability(document.body, (ids) => reports.push([...ids]), FakeObserver);
    rows.forEach((node) => tracker.observe(node));
    move(FakeObserver.last!, rows);
    expect(reports).toEqual(expected);
    expect(FakeObserver.last!.options).toMatchObject({ root: document.body, threshold: 0 });
  });

  it('a row taken out of the page while on screen is reported gone', () => {
    const reports: string[][] = [];
    const [a, b] = [row('m1'), row('m2')];
    const tracker = createRowViewability(document.body, (ids) => reports.push([...ids]), FakeObserver);
    tracker.observe(a);
    tracker.observe(b);
    FakeObserver.last!.cross([a, b], true);
    tracker.unobserve(b);
    tracker.unobserve(b);
    expect(reports).toEqual([['m1', 'm2'], ['m1']]);
  });
});

/** A chat's list of three message rows, as the chat screen wires it. */
function Chat({ focused, readAllowed, rows }: { focused: boolean; readAllowed: boolean; rows: string[] }) {
  const cards = useChatCards('c1', { focused, readAllowed });
  const [list, setList] = useState<HTMLDivElement | null>(null);
  const track = useViewableRows(list, cards.onViewableItemsChanged);
  return (
    <div ref={setList}>
      {rows.map((id) => (
        <div key={id} ref={track} data-viewable-id={id} />
      ))}
    </div>
  );
}

describe('cards a chat shows to the card sync', () => {
  let hidden = false;
  beforeEach(() => {
    hidden = false;
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => (hidden ? 'hidden' : 'visible'));
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  function mount() {
    const { services } = createTestComposition({});
    const setVisible = vi.spyOn(services.core.messaging.cardSync, 'setVisible');
    const ids = ['m1', 'm2', 'm3'];
    const view = render(
      <TestProvider services={services}>
        <Chat focused readAllowed rows={ids} />
      </TestProvider>,
    );
    const nodes = ids.map((id) => view.container.querySelector(`[data-viewable-id="${id}"]`)!);
    /** What the sync was last told this chat shows. */
    const registered = () =>
      setVisible.mock.calls.filter(([c, , viewport]) => c === 'c1' && viewport === 'chat').at(-1);
    const rerender = (props: { focused: boolean; readAllowed: boolean }) =>
      view.rerender(
        <TestProvider services={services}>
          <Chat {...props} rows={ids} />
        </TestProvider>,
      );
    return { nodes, registered, rerender, view };
  }

  it('only the rows on screen count as seen, not the ones drawn ahead', () => {
    const { nodes, registered } = mount();
    expect(registered()?.[1]).toEqual([]);
    act(() => FakeObserver.last!.cross([nodes[1]!, nodes[2]!], true));
    expect(registered()?.[1]).toEqual(['m2', 'm3']);
    act(() => FakeObserver.last!.cross([nodes[2]!], false));
    expect(registered()?.[1]).toEqual(['m2']);
  });

  it.each<[string, (m: ReturnType<typeof mount>) => void]>([
    ['the chat is not in front', (m) => m.rerender({ focused: false, readAllowed: true })],
    ['reading is not allowed (a sheet over it)', (m) => m.rerender({ focused: true, readAllowed: false })],
    [
      'the window is hidden',
      () => {
        hidden = true;
        document.dispatchEvent(new Event('visibilitychange'));
      },
    ],
    ['the chat is left', (m) => m.view.unmount()],
  ])('nothing counts as seen while %s', (_, leave) => {
    const m = mount();
    act(() => FakeObserver.last!.cross(m.nodes, true));
    expect(m.registered()?.[1]).toEqual(['m1', 'm2', 'm3']);
    act(() => leave(m));
    expect(m.registered()?.[1]).toEqual([]);
  });

  it('rows on screen count again once the chat is back in front', () => {
    const m = mount();
    act(() => FakeObserver.last!.cross([m.nodes[0]!], true));
    act(() => m.rerender({ focused: false, readAllowed: true }));
    act(() => m.rerender({ focused: true, readAllowed: true }));
    expect(m.registered()?.[1]).toEqual(['m1']);
  });
});
