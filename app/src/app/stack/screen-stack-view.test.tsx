import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { createMemoryRouter, Outlet, RouterProvider, useLocation, useParams, type RouteObject } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { useScreenFocused } from './screen-focus';
import { matchedBranch, ScreenStack, type StackRootHandle } from './screen-stack-view';

function Counter() {
  const [count, setCount] = useState(0);
  const focused = useScreenFocused();
  return (
    <button type="button" onClick={() => setCount(count + 1)}>
      count {count} {focused ? 'on top' : 'covered'}
    </button>
  );
}

function Item() {
  const { itemId } = useParams();
  return (
    <p>
      item {itemId} at {useLocation().pathname} {useScreenFocused() ? 'on top' : 'covered'}
    </p>
  );
}

const item: RouteObject = { id: 'item', path: '/item/:itemId', handle: { file: 'item' }, element: <Item /> };
const navigator: RouteObject = {
  id: 'items',
  element: <Outlet />,
  children: [item, { id: 'items-all', path: '/items', handle: { file: 'items' }, element: <p>items</p> }],
};
const routes: RouteObject[] = [
  { id: 'index', path: '/', handle: { file: 'index' }, element: <Counter /> },
  { id: 'sheet', path: '/sheet', handle: { file: 'sheet' }, element: <p>sheet</p> },
  { id: 'page', path: '/page', handle: { file: 'page' }, element: <p>page</p> },
  navigator,
];

function mount() {
  const handle: StackRootHandle = { routes, keepsBelowAlive: (file) => file === 'sheet' || file === 'item' };
  const router = createMemoryRouter([{ element: <ScreenStack />, handle, children: routes }]);
  render(<RouterProvider router={router} />);
  fireEvent.click(screen.getByText(/count 0/));
  return router;
}

afterEach(cleanup);

describe('ScreenStack', () => {
  it('keeps the screen below a keep-below screen mounted, and uncovers it on back', async () => {
    const router = mount();
    await act(() => router.navigate('/sheet'));
    expect(screen.getByText('sheet')).toBeTruthy();
    expect(screen.getAllByTestId('stack-layer')).toHaveLength(2);
    expect(screen.getByText('count 1 covered')).toBeTruthy();
    await act(() => router.navigate(-1));
    expect(screen.queryByText('sheet')).toBeNull();
    expect(screen.getByText('count 1 on top')).toBeTruthy();
  });

  it('drops the screen below for a plain screen', async () => {
    const router = mount();
    await act(() => router.navigate('/page'));
    expect(screen.getAllByTestId('stack-layer')).toHaveLength(1);
    await act(() => router.navigate(-1));
    expect(screen.getByText('count 0 on top')).toBeTruthy();
  });

  it('draws a covered screen of a nested route with its own location and parameters', async () => {
    const router = mount();
    await act(() => router.navigate('/item/7'));
    await act(() => router.navigate('/sheet'));
    expect(screen.getAllByTestId('stack-layer')).toHaveLength(3);
    expect(screen.getByText('item 7 at /item/7 covered')).toBeTruthy();
    await act(() => router.navigate(-1));
    expect(screen.getByText('item 7 at /item/7 on top')).toBeTruthy();
  });
});

describe('matchedBranch', () => {
  it.each<[string, string[], RouteObject[]]>([
    ['a top-level route', ['page'], [routes[2]!]],
    ['a route under a navigator', ['items', 'item'], [{ ...navigator, children: [item] }]],
    ['a route the table does not have', ['items', 'missing'], routes],
  ])('prunes the table to %s', (_, ids, expected) => {
    expect(matchedBranch(routes, ids)).toEqual(expected);
  });
});
