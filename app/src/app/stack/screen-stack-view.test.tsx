import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { createMemoryRouter, RouterProvider, type RouteObject } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { useScreenFocused } from './screen-focus';
import { ScreenStack, type StackRootHandle } from './screen-stack-view';

function Counter() {
  const [count, setCount] = useState(0);
  const focused = useScreenFocused();
  return (
    <button type="button" onClick={() => setCount(count + 1)}>
      count {count} {focused ? 'on top' : 'covered'}
    </button>
  );
}

const routes: RouteObject[] = [
  { path: '/', handle: { file: 'index' }, element: <Counter /> },
  { path: '/sheet', handle: { file: 'sheet' }, element: <p>sheet</p> },
  { path: '/page', handle: { file: 'page' }, element: <p>page</p> },
];

function mount() {
  const handle: StackRootHandle = { routes, keepsBelowAlive: (file) => file === 'sheet' };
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
});
