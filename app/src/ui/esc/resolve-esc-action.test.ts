import { describe, expect, it } from 'vitest';
import { resolveEscAction, type EscInput } from './resolve-esc-action';

const base: EscInput = {
  key: 'Escape',
  isComposing: false,
  repeat: false,
  dialogOpen: false,
  hasClaim: false,
  pathname: '/settings/about',
  canGoBack: true,
};

describe('resolveEscAction', () => {
  it.each<[string, Partial<EscInput>, string]>([
    ['Escape on a pushed screen', {}, 'back'],
    ['another key', { key: 'Enter' }, 'ignore'],
    ['input-method composition', { isComposing: true }, 'ignore'],
    ['auto-repeat', { repeat: true }, 'ignore'],
    ['a dialog is open', { dialogOpen: true }, 'defer'],
    ['an alert holds a claim', { hasClaim: true }, 'defer'],
    ['on /login', { pathname: '/login' }, 'ignore'],
    ['on /onboarding/profile', { pathname: '/onboarding/profile' }, 'ignore'],
    ['a path that only starts like /login', { pathname: '/loginx' }, 'back'],
    ['nothing to go back to', { canGoBack: false }, 'ignore'],
  ])('%s -> %s', (_name, input, expected) => {
    expect(resolveEscAction({ ...base, ...input })).toBe(expected);
  });
});
