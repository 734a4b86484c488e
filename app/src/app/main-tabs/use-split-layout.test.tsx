import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useSplitLayout } from './use-split-layout';
import { createTestComposition, TestProvider } from '../composition/test-composition';

function resize(width: number) {
  act(() => {
    window.innerWidth = width;
    window.innerHeight = 720;
    window.dispatchEvent(new Event('resize'));
  });
}

describe('useSplitLayout settling', () => {
  afterEach(() => vi.useRealTimers());

  it('applies a new size only once resizing has paused for the settle delay', () => {
    vi.useFakeTimers();
    resize(1000);
    const { services } = createTestComposition();
    const { result } = renderHook(() => useSplitLayout(), {
      wrapper: ({ children }) => <TestProvider services={services}>{children}</TestProvider>,
    });
    expect(result.current).toEqual({ mode: 'split', listWidth: 380, hingeAligned: false });
    resize(800);
    act(() => void vi.advanceTimersByTime(150));
    resize(1000);
    act(() => void vi.advanceTimersByTime(400));
    expect(result.current).toEqual({ mode: 'split', listWidth: 380, hingeAligned: false });
    resize(700);
    act(() => void vi.advanceTimersByTime(199));
    expect(result.current.mode).toBe('split');
    act(() => void vi.advanceTimersByTime(1));
    expect(result.current).toEqual({ mode: 'single' });
  });
});
