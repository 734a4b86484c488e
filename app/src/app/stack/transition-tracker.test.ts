import { beforeEach, describe, expect, it } from 'vitest';
import { isTransitionRunning, useTransitionTracker } from './transition-tracker';
import { isTabPressAllowed } from '../main-tabs/tab-press';

describe('transition tracker', () => {
  beforeEach(() => useTransitionTracker.setState({ running: 0 }));

  it.each<[string, Array<'start' | 'end'>, boolean]>([
    ['idle', [], false],
    ['one started', ['start'], true],
    ['started and ended', ['start', 'end'], false],
    ['two overlapping, one ended', ['start', 'start', 'end'], true],
    ['an end without a start does not hide the next start', ['end', 'start'], true],
  ])('%s', (_name, steps, running) => {
    for (const step of steps) useTransitionTracker.getState()[step]();
    expect(isTransitionRunning()).toBe(running);
  });
});

describe('isTabPressAllowed', () => {
  it.each([
    [false, true, true],
    [true, true, false],
    [false, false, false],
    [true, false, false],
  ])('transition running %s, dock visibility known %s -> %s', (running, known, allowed) => {
    expect(isTabPressAllowed(running, known)).toBe(allowed);
  });
});
