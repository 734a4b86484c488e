import type { HttpClient } from '../http/http-types.ts';
import { readDivinationEntry, readQuickBarCustomizeEnabled } from '../launch/launch-settings.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { createQuickBarApi } from './quick-bar-api.ts';
import { createQuickBarController, type QuickBarController } from './quick-bar-controller.ts';

export interface QuickBarServiceDeps {
  httpClient: HttpClient;
  storage: KeyValueStorage;
  currentUserNo(): string | null;
  currentEnvironment(): string;
  launchSettings(): Readonly<Record<string, unknown>> | null;
  track(name: string, props: Record<string, unknown>): void;
  /** Each source whose change may move the scope or the switch (session, environment, launch settings). */
  changes: readonly ((listener: () => void) => () => void)[];
}

/**
 * The app's one quick-bar controller, kept configured for the signed-in account, its environment and the launch
 * switch; the controller itself ignores a call that changes none of them.
 */
export function createQuickBarService(deps: QuickBarServiceDeps): QuickBarController {
  const controller = createQuickBarController({
    // the shared client already drops answers of another account or environment; the controller drops those of
    // an older configuration
    transport: createQuickBarApi(deps.httpClient, { isContextCurrent: () => true }),
    storage: deps.storage,
    track: deps.track,
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  });
  const sync = () => {
    const userNo = deps.currentUserNo();
    const settings = deps.launchSettings();
    void controller.configure({
      scope: userNo ? { account: userNo, environment: deps.currentEnvironment() } : null,
      customize: readQuickBarCustomizeEnabled(settings),
      divinationEntry: readDivinationEntry(settings),
    });
  };
  for (const subscribe of deps.changes) subscribe(sync);
  sync();
  return controller;
}
