import { ok } from '@lurq/core/testing';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { deferred, renderWithServices, SMILE_URL, toastText } from '../test-support/chat-test-kit';
import { LinkPreviewCard } from './link-preview-card';
import { MessageText } from './message-text';

afterEach(() => cleanup());

// links carry their address only as data: an href would let the web view or the shell follow it unchecked
const hrefs = (root: HTMLElement) => {
  expect(root.querySelector('a[href]')).toBeNull();
  return [...root.querySelectorAll('a')].map((a) => a.getAttribute('data-href'));
};
const images = (root: HTMLElement) => [...root.querySelectorAll('img')].map((img) => img.getAttribute('src'));

function showText(text: string, extra: Partial<Parameters<typeof MessageText>[0]> = {}) {
  return renderWithServices(<MessageText text={text} messageId="m1" textColor="#111111" {...extra} />);
}

describe('MessageText', () => {
  it('draws known tokens in any case as pictures and leaves link-shaped and unknown tokens as text', async () => {
    const { container } = showText('a [smile] b [SMILE] c [smile](x) d [nope]');
    await waitFor(() => expect(images(container)).toEqual([SMILE_URL, SMILE_URL]));
    expect(container.textContent).toBe('a  b  c [smile](x) d [nope]');
    expect(container.querySelectorAll('img')[1]!.getAttribute('alt')).toBe('[Smile]');
  });

  it.each([
    ['<img src=x onerror="window.__x=1"> [smile]', 1],
    ['<script>window.__x=2</script>', 0],
    ['<a href="javascript:alert(1)">x</a>', 0],
  ])('keeps markup in %s as characters', async (text, pictures) => {
    const { container } = showText(text);
    await waitFor(() => expect(container.querySelectorAll('img')).toHaveLength(pictures));
    expect(container.querySelector('script')).toBeNull();
    expect([...container.querySelectorAll('img')].every((img) => img.getAttribute('src') === SMILE_URL)).toBe(true);
    expect(container.textContent).toContain(text.replace(' [smile]', ''));
    expect(hrefs(container)).toEqual([]);
  });

  it('finds only http(s) links, without glued CJK text, shortens long ones and stops at quotes and brackets', () => {
    const long = `https://example.com/${'a'.repeat(40)}`;
    const { container } = showText(
      `看example.com/p ftp://x.org data:text/html,<b>x</b> file:///etc/passwd ${long} https://e.test/"<x`,
    );
    const links = [...container.querySelectorAll('a')];
    expect(hrefs(container)).toEqual(['https://example.com/p', long, 'https://e.test/']);
    expect(links.map((a) => a.textContent)).toEqual([
      'example.com/p',
      `${long.slice(0, 30)}…${long.slice(-12)}`,
      'https://e.test/',
    ]);
    expect(container.textContent?.endsWith('https://e.test/"<x')).toBe(true);
    expect(container.textContent?.startsWith('看')).toBe(true);
  });

  it('draws mentions of the chat bold and links as plain text when links are off', () => {
    const { container } = showText('hi @Ann Lee see example.com', {
      mentionLabels: ['Ann', 'Ann Lee'],
      linksEnabled: false,
    });
    expect(container.querySelector('[data-mention]')?.textContent).toBe('@Ann Lee');
    expect(container.querySelector('a')).toBeNull();
  });
});

describe('pressing a message link', () => {
  it('asks the server once per address and opens only an allowed link, once', async () => {
    const openExternalLink = vi.fn(async () => undefined);
    const answer = deferred<void>();
    const t = renderWithServices(<MessageText text="see example.com/p" messageId="m1" textColor="#111" />, {
      shell: { openExternalLink },
      route: async ({ path }) => {
        if (path !== '/api/im/link-check') return undefined;
        await answer.promise;
        return ok({ allow: true });
      },
    });
    const link = screen.getByRole('link');
    const click = fireEvent.click(link);
    expect(click).toBe(false); // the web view never follows the href itself
    fireEvent.click(link);
    answer.resolve();
    await waitFor(() => expect(openExternalLink).toHaveBeenCalledTimes(1));
    expect(openExternalLink).toHaveBeenCalledWith('https://example.com/p');
    fireEvent.click(link);
    await waitFor(() => expect(openExternalLink).toHaveBeenCalledTimes(2));
    const checks = t.requests.filter((r) => r.path === '/api/im/link-check');
    expect(checks).toHaveLength(1);
    expect(checks[0]!.body).toEqual({ url: 'https://example.com/p', messageId: 'm1' });
  });

  it.each([
    ['a refusal', () => ok({ allow: false }), "This link can't be opened"],
    [
      'a failed check',
      () => ({ status: 500, body: { code: 500, message: 'boom' } }),
      "Couldn't check this link. Try again later.",
    ],
  ])('after %s says so and opens nothing', async (_name, reply, text) => {
    const openExternalLink = vi.fn(async () => undefined);
    renderWithServices(<MessageText text="example.com" messageId="m1" textColor="#111" />, {
      shell: { openExternalLink },
      route: ({ path }) => (path === '/api/im/link-check' ? reply() : undefined),
    });
    fireEvent.click(screen.getByRole('link'));
    await waitFor(() => expect(toastText()).toBe(text));
    expect(openExternalLink).not.toHaveBeenCalled();
  });

  it('says the link cannot open when the shell fails to open it', async () => {
    renderWithServices(<MessageText text="example.com" messageId="m1" textColor="#111" />, {
      shell: { openExternalLink: async () => Promise.reject(new Error('no handler')) },
      route: ({ path }) => (path === '/api/im/link-check' ? ok({ allow: true }) : undefined),
    });
    await act(async () => {
      fireEvent.click(screen.getByRole('link'));
    });
    await waitFor(() => expect(toastText()).toBe("This link can't be opened"));
  });
});

describe('LinkPreviewCard', () => {
  const payload = (imageUrl: string) => ({
    linkPreview: { status: 'OK', url: 'https://news.test/a', title: 'A story', kind: 'poi', imageUrl },
  });

  it.each([
    ['http://evil.test/x.png', null],
    ['https://img.test/x.png', 'https://img.test/x.png'],
  ])('loads the picture %s only when the media check allows it', (imageUrl, shown) => {
    const { container } = renderWithServices(
      <LinkPreviewCard displayPayload={payload(imageUrl)} messageId="m1" textColor="#111" />,
    );
    expect(container.querySelector('img')?.getAttribute('src') ?? null).toBe(shown);
    expect(screen.getByText('A story')).toBeTruthy();
  });

  it('opens through the link check like a link, and draws nothing when previews are off', async () => {
    const openExternalLink = vi.fn(async () => undefined);
    const t = renderWithServices(<LinkPreviewCard displayPayload={payload('')} messageId="m1" textColor="#111" />, {
      shell: { openExternalLink },
      route: ({ path }) => (path === '/api/im/link-check' ? ok({ allow: true }) : undefined),
    });
    fireEvent.click(screen.getByRole('link'));
    await waitFor(() => expect(openExternalLink).toHaveBeenCalledWith('https://news.test/a'));
    expect(t.requests.some((r) => r.path === '/api/im/link-check')).toBe(true);
    t.rerender(<LinkPreviewCard displayPayload={payload('')} messageId="m1" textColor="#111" enabled={false} />);
    expect(screen.queryByRole('link')).toBeNull();
  });
});
