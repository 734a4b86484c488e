import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { openPath, settledPath } from '../src/app-fixtures.ts';
import { makeDataDir, removeDataDir, saveScreenshot, startShell, type RunningShell } from '../src/harness.ts';
import {
  buttonEnabled,
  clickButton,
  inputValue,
  latestCode,
  leaveScreen,
  requestCount,
  setShellEnv,
  startSignInStandIn,
  typeInto,
  waitForText,
  type SignInStandIn,
} from '../src/signin-fixtures.ts';
import { waitUntil } from '../src/webdriver.ts';

const EMAIL_FIELD = 'Email address';
const PHONE_FIELD = 'Phone number';
const CODE_FIELD = '6-digit code';
const GOOGLE = 'Continue with Google';

let standIn: SignInStandIn;
let restoreEnv: () => void;
let shell: RunningShell | undefined;
let dataDir: string;

beforeAll(async () => {
  standIn = await startSignInStandIn();
  restoreEnv = setShellEnv(standIn.shellEnv);
});

afterAll(async () => {
  restoreEnv?.();
  await standIn?.stop();
});

beforeEach(async () => {
  await standIn.control('POST', '/reset');
  dataDir = await makeDataDir();
  shell = await startShell(dataDir);
  await openPath(shell.session, '/login');
  await settledPath(shell.session, '/login');
});

afterEach(async (context) => {
  if (shell && context.task.result?.state === 'fail') {
    await saveScreenshot(shell.session, `signin-${context.task.name.replace(/\W+/g, '-')}`).catch(() => undefined);
  }
  await shell?.stop();
  shell = undefined;
  await removeDataDir(dataDir);
});

const session = () => {
  if (!shell) throw new Error('no shell');
  return shell.session;
};

describe('one-time codes', () => {
  it('signs a seed user in with the e-mail code from the outbox', async () => {
    await clickButton(session(), 'Continue with email');
    await typeInto(session(), EMAIL_FIELD, 'mira@lurq.test');
    await clickButton(session(), 'Continue');
    await waitForText(session(), 'mira@lurq.test');
    await typeInto(session(), CODE_FIELD, await latestCode('mira@lurq.test'));
    expect(await settledPath(session(), '/', 30_000)).toBe('/');
  });

  it('takes a US number as digits, shows it grouped, and signs in with its code', async () => {
    await clickButton(session(), 'Use a phone number instead');
    expect(await buttonEnabled(session(), '+1')).toBe(true);
    await typeInto(session(), PHONE_FIELD, '5550100002');
    expect(await inputValue(session(), PHONE_FIELD)).toBe('(555) 010-0002');
    await clickButton(session(), 'Continue');
    await typeInto(session(), CODE_FIELD, await latestCode('+15550100002'));
    expect(await settledPath(session(), '/', 30_000)).toBe('/');
  });

  it('shows the server message for a wrong code and does not send that code again', async () => {
    await clickButton(session(), 'Continue with email');
    await typeInto(session(), EMAIL_FIELD, 'theo@lurq.test');
    await clickButton(session(), 'Continue');
    const code = await latestCode('theo@lurq.test');
    const wrong = code === '000000' ? '111111' : '000000';
    await typeInto(session(), CODE_FIELD, wrong);
    await waitForText(session(), 'Invalid verification code');
    const verifies = 'POST /api/auth/verify-email-otp';
    expect(await requestCount(verifies)).toBe(1);

    // The rejected code cannot go out again: the button stays off and Enter does nothing.
    expect(await buttonEnabled(session(), 'Sign in')).toBe(false);
    await typeInto(session(), CODE_FIELD, '\uE007');
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await requestCount(verifies)).toBe(1);
    expect(await session().execute<string>('return location.pathname')).toBe('/login');

    await typeInto(session(), CODE_FIELD, '\uE003'.repeat(6));
    await typeInto(session(), CODE_FIELD, code);
    expect(await settledPath(session(), '/', 30_000)).toBe('/');
    expect(await requestCount(verifies)).toBe(2);
  });
});

describe('Google through the system browser', () => {
  it('signs in through the stand-in provider and the loopback redirect', async () => {
    await clickButton(session(), GOOGLE);
    // The provider's account is new to the stand-in: without a nickname it lands on the first profile setup.
    expect(await settledPath(session(), '/onboarding/profile', 30_000)).toBe('/onboarding/profile');
    expect(await requestCount('POST /api/auth/google-login')).toBe(1);
  });

  it('cancels a pending sign-in when the screen is left, so the next one may start', async () => {
    // The token endpoint holds its answer, which keeps the first sign-in pending.
    await standIn.control('POST', '/idp/faults', { token: 'stall', stallMs: 60_000, times: 1 });
    await clickButton(session(), GOOGLE);
    await waitUntil(
      async () => ((await standIn.control<{ token?: unknown }>('GET', '/idp/faults')).token ? null : true),
      'the stalled exchange to start',
    );
    expect(await buttonEnabled(session(), GOOGLE)).toBe(false);
    // "/web" is open to signed-out users, so the login screen really goes away, then comes back fresh.
    await leaveScreen(session(), '/web');
    await settledPath(session(), '/web');
    await waitUntil(
      async () =>
        !(await session().execute<boolean>('return document.body.innerText.includes(arguments[0])', [GOOGLE])),
      'the sign-in screen to go away',
    );
    await leaveScreen(session(), '/login');
    await settledPath(session(), '/login');
    // The fresh screen asks the shell for the sign-in's status before it shows the pill; it must come back enabled.
    await waitUntil(async () => (await buttonEnabled(session(), GOOGLE)) || null, 'an enabled Google pill');

    // A sign-in still pending would turn this one away as busy.
    await clickButton(session(), GOOGLE);
    expect(await settledPath(session(), '/onboarding/profile', 30_000)).toBe('/onboarding/profile');
    expect(await requestCount('POST /api/auth/google-login')).toBe(1);
  });
});
