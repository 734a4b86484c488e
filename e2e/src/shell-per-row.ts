import { afterAll, afterEach, beforeAll } from 'vitest';
import { startSignedInShell, startStandIn, type SignedInShell, type StandIn } from './app-fixtures.ts';
import { saveScreenshot, type ShellOptions } from './harness.ts';

export interface ShellPerRow {
  standIn(): StandIn;
  /** A fresh shell signed in as the e-mail's seed user; it is stopped after the row. */
  signIn(email: string, landing?: string, options?: ShellOptions): Promise<SignedInShell>;
  /** Makes `shell` (one the row restarted, say) the row's shell, stopped after the row instead. */
  track(shell: SignedInShell): SignedInShell;
}

/**
 * The set-up most real-shell files share: one stand-in for the file and a signed-in shell per row. A row that
 * fails leaves a screenshot named after it; the shell stops after each row and the stand-in's data is reset.
 */
export function shellPerRow(screenshotPrefix: string, options: { resetAfterEach?: boolean } = {}): ShellPerRow {
  let standIn: StandIn | undefined;
  let signedIn: SignedInShell | undefined;

  beforeAll(async () => {
    standIn = await startStandIn();
  });

  afterAll(async () => {
    await standIn?.stop();
  });

  afterEach(async (context) => {
    if (signedIn && context.task.result?.state === 'fail') {
      const name = `${screenshotPrefix}-${context.task.name.replace(/\W+/g, '-')}`;
      await saveScreenshot(signedIn.shell.session, name).catch(() => undefined);
    }
    await signedIn?.stop();
    signedIn = undefined;
    if (options.resetAfterEach !== false) await standIn?.control('POST', '/reset', {});
  });

  const rows: ShellPerRow = {
    standIn() {
      if (!standIn) throw new Error('the stand-in has not started');
      return standIn;
    },
    async signIn(email, landing, shellOptions) {
      signedIn = await startSignedInShell(rows.standIn(), email, landing, shellOptions);
      return signedIn;
    },
    track(shell) {
      signedIn = shell;
      return shell;
    },
  };
  return rows;
}
