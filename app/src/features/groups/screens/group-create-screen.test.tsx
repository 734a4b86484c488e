import { makeToken, ok } from '@lurq/core/testing';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/testing';
import GroupCreateScreen from './group-create-screen';

vi.setConfig({ testTimeout: 30_000 });

afterEach(cleanup);

const group = {
  groupNo: 'cg7001',
  state: 'ACTIVE',
  title: 'Hikers',
  spaceNo: '2001',
  conversationId: 'conv-cg',
  ownerUserNo: '100001',
  members: [{ userNo: '100001', nickname: 'Mira', generation: 1, owner: true }],
  memberLimit: 4,
  revision: 3,
  aiAvailability: 'READY',
};

describe("editing a group's name from its settings", () => {
  it('starts from the current name, saves it against the revision shown and closes without opening the chat', async () => {
    const requests: TestRequest[] = [];
    const { services } = createTestComposition({
      storage: {
        'brivane.auth.session.v2': JSON.stringify({
          userNo: '100001',
          accessToken: makeToken('100001'),
          refreshToken: null,
          spaces: [],
        }),
      },
      route: (request) => {
        requests.push(request);
        if (request.path === '/api/groups/cg7001')
          return ok(request.method === 'PATCH' ? { ...group, title: 'Trail club', revision: 4 } : group);
        return ok(request.path === '/api/spaces' ? [] : null);
      },
    });
    await services.core.auth.bootstrap();
    const router = createMemoryRouter(
      [
        { path: '/', element: <p>home</p> },
        { path: '/chat/group/:conversationId', element: <p>chat</p> },
        { path: '/group/:conversationId', element: <p>settings</p> },
        { path: '/groups/create', element: <GroupCreateScreen /> },
      ],
      { initialEntries: ['/group/conv-cg', '/groups/create?groupNo=cg7001&edit=true'], initialIndex: 1 },
    );
    const visited: string[] = [];
    router.subscribe((state) => visited.push(state.location.pathname));
    render(
      <TestProvider services={services}>
        <RouterProvider router={router} />
      </TestProvider>,
    );
    const field = await screen.findByDisplayValue('Hikers');
    fireEvent.change(field, { target: { value: 'Trail club' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    // the page closes (back to the settings in the app; this router has no history, so home) and never opens the chat
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    expect(visited.filter((path) => path.startsWith('/chat/'))).toEqual([]);
    expect(requests.find((r) => r.method === 'PATCH')?.body).toEqual({
      setupProtocolVersion: 2,
      title: 'Trail club',
      revision: 3,
    });
  });
});
