import type { FakeReply } from '@lurq/core/testing';
import { ok } from '@lurq/core/testing';
import { configure, render } from '@testing-library/react';
import { vi } from 'vitest';
import type { ReactNode } from 'react';
import type { ShellFacilities } from '@lurq/core';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/test-composition';
import { useToastStore } from '../../../ui/toast/toast-store';

// These tests run the real services; on a busy machine their first answers take a while.
configure({ asyncUtilTimeout: 5_000 });
vi.setConfig({ testTimeout: 20_000 });

export const SMILE_URL = 'https://cdn.example.test/smile.png';

/** One image reaction ("smile") and one unicode one ("heart"). */
export const REACTION_TYPES = {
  enabled: true,
  types: [
    { id: 'smile', renderType: 'image', label: '微笑', labelCn: '微笑', labelUs: 'Smile', assetUrl: SMILE_URL },
    { id: 'heart', renderType: 'unicode', label: '爱心', labelCn: '爱心', labelUs: 'Heart', emoji: '❤️' },
  ],
};

export type Route = (request: TestRequest) => FakeReply | undefined | Promise<FakeReply | undefined>;

/**
 * Real services over a fake backend that serves the reaction catalogue; `route` answers the rest (undefined
 * falls through to an empty success). Every request is recorded in `requests`.
 */
export function renderWithServices(ui: ReactNode, options: { route?: Route; shell?: Partial<ShellFacilities> } = {}) {
  useToastStore.getState().reset();
  const requests: TestRequest[] = [];
  const { services } = createTestComposition({
    shell: options.shell ?? {},
    route: async (request) => {
      requests.push(request);
      const answer = await options.route?.(request);
      if (answer) return answer;
      if (request.path === '/api/im/reaction-types') return ok(REACTION_TYPES);
      return ok(null);
    },
  });
  const view = render(<TestProvider services={services}>{ui}</TestProvider>);
  const rerender = (next: ReactNode) => view.rerender(<TestProvider services={services}>{next}</TestProvider>);
  return { ...view, rerender, services, requests };
}

export const toastText = () => useToastStore.getState().toast?.message ?? null;

/** A promise to resolve by hand, for answers that must wait. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}
