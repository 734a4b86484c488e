// The least a page on this app's own stack does to draw a first screen: React with its router, a zustand store,
// and a list of 12 rows validated by a zod schema. webkit_floor serves it beside its empty page, so that a start
// of the shell can be set against the stack's own cost as well as the platform's. It sets its title to "ready"
// when the rows are committed.
import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { z } from 'zod';
import { createStore, useStore } from 'zustand';

const islandSchema = z.object({
  id: z.string(),
  name: z.string(),
  unread: z.number().int().nonnegative(),
  avatarUrl: z.string().nullable().optional(),
});
const islandListSchema = z.array(islandSchema);
const islands = createStore<{ list: z.infer<typeof islandListSchema> }>()(() => ({ list: [] }));

function IslandList() {
  const list = useStore(islands, (state) => state.list);
  useEffect(() => {
    if (list.length > 0) document.title = 'ready';
  }, [list]);
  return (
    <ul>
      {list.map((island) => (
        <li key={island.id} style={{ display: 'flex', gap: 8, padding: 8 }}>
          <span>{island.name}</span>
          <b>{island.unread}</b>
        </li>
      ))}
    </ul>
  );
}

const router = createBrowserRouter([
  { path: '/', element: <IslandList /> },
  { path: '*', element: <IslandList /> },
]);
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RouterProvider router={router} />
  </StrictMode>,
);
// an answer as the island list's would arrive: text, parsed and validated
const answer = JSON.stringify(
  Array.from({ length: 12 }, (_, n) => ({ id: String(n), name: `Island ${n + 1}`, unread: n, avatarUrl: null })),
);
queueMicrotask(() => islands.setState({ list: islandListSchema.parse(JSON.parse(answer)) }));
