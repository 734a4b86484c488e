import { describe, expect, it } from 'vitest';
import { resolveGuard, type GuardInput } from './resolve-guard';

function makeInput(overrides: Partial<GuardInput>): GuardInput {
  return {
    status: 'authed',
    segments: ['(main)'],
    deferred: false,
    devToolsEnabled: false,
    webIntentSource: null,
    islandCount: 2,
    profile: { nickname: 'Mia' },
    groupInvite: null,
    landed: false,
    ...overrides,
  };
}

const nav = (input: Partial<GuardInput>) =>
  resolveGuard(makeInput(input)).ops.map(
    (op) => `${op.op} ${op.path}${op.params ? ' ' + JSON.stringify(op.params) : ''}`,
  );

describe('route guard landings', () => {
  it.each<[string, Partial<GuardInput>, string[]]>([
    ['blank nickname with islands', { profile: { nickname: '  ' } }, ['replace /onboarding/profile']],
    ['missing profile, no islands', { profile: null, islandCount: 0 }, ['replace /onboarding/profile']],
    ['blank nickname already on profile setup', { profile: { nickname: '' }, segments: ['onboarding', 'profile'] }, []],
    ['blank nickname on the costume editor', { profile: { nickname: '' }, segments: ['costume'] }, []],
    ['no islands on home', { islandCount: 0 }, ['replace /', 'push /add-friends {"entry":"landing"}']],
    ['no islands, already landed', { islandCount: 0, landed: true }, []],
    ['no islands on a pairing route', { islandCount: 0, segments: ['scan'] }, []],
    ['islands on home', {}, []],
    ['islands while still in onboarding', { segments: ['onboarding', 'material'] }, ['replace /']],
    ['anonymous outside (global)', { status: 'anon', segments: ['settings', 'about'] }, ['replace /login']],
    ['anonymous on an unknown path', { status: 'anon', segments: ['+not-found'] }, ['replace /login']],
    ['anonymous on /login', { status: 'anon', segments: ['(global)', 'login'] }, []],
    ['loading stays put', { status: 'loading', segments: ['settings'] }, []],
    ['signed in on /login', { segments: ['(global)', 'login'] }, ['replace /']],
    ['island count unknown', { islandCount: null }, []],
    ['profile unknown', { profile: undefined }, []],
    ['landing deferred', { deferred: true, islandCount: 0 }, []],
    ['on /web', { status: 'anon', segments: ['web'] }, []],
    [
      'pending group invitation',
      { groupInvite: { token: 'tok', region: 'us' } },
      ['replace /', 'push /g/tok {"region":"us"}'],
    ],
    [
      'group invitation waits for profile setup',
      { groupInvite: { token: 'tok' }, profile: { nickname: '' } },
      ['replace /onboarding/profile'],
    ],
  ])('%s', (_name, input, expected) => {
    expect(nav(input)).toEqual(expected);
  });

  it('marks the landing when it pushes "/add-friends" and forgets it when signed out', () => {
    expect(resolveGuard(makeInput({ islandCount: 0 })).landing).toBe('mark');
    expect(resolveGuard(makeInput({ islandCount: 0, segments: ['add-friends'] }))).toMatchObject({
      landing: 'mark',
      ops: [],
    });
    expect(resolveGuard(makeInput({ status: 'anon' })).landing).toBe('forget');
  });

  it.each<[string, Partial<GuardInput>, boolean]>([
    ['push intent while anonymous', { status: 'anon', webIntentSource: 'push' }, true],
    [
      'login intent while anonymous waits',
      { status: 'anon', webIntentSource: 'login', segments: ['(global)', 'login'] },
      false,
    ],
    ['login intent once signed in', { webIntentSource: 'login' }, true],
    ['login intent while the landing is deferred', { webIntentSource: 'login', deferred: true }, false],
    ['any intent while loading', { status: 'loading', webIntentSource: 'push' }, false],
  ])('web intent: %s', (_name, input, consumes) => {
    expect(resolveGuard(makeInput(input)).consumeWebIntent).toBe(consumes);
  });

  it('reports the launch target with the island count', () => {
    expect(resolveGuard(makeInput({ islandCount: 0 })).dispatch).toEqual({ target: '/add-friends', groupCount: 0 });
  });
});
