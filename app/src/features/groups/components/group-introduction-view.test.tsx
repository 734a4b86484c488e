import { encodeGroupPlan } from '@lurq/core';
import type { CollaborationGroup } from '@lurq/schemas';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../../ui/i18n/i18n';
import { GroupIntroductionView } from './group-introduction-view';

afterEach(cleanup);

const group = (plan: string | null): CollaborationGroup => ({
  groupNo: 'cg7001',
  state: 'ACTIVE',
  title: 'Hikers',
  theme: 'Old classmates who hike',
  plan,
  agentName: 'Octo',
  spaceNo: '1006',
  conversationId: 'conv-group-1006',
  ownerUserNo: '100001',
  members: [],
  memberLimit: 4,
  revision: 2,
  runtimeGeneration: 1,
  aiAvailability: 'READY',
});

const view = (value: CollaborationGroup | null, error: string | null = null, onRetry = vi.fn()) =>
  render(<GroupIntroductionView group={value} error={error} onRetry={onRetry} onBack={vi.fn()} />, {
    wrapper: I18nProvider,
  });

describe('the group introduction', () => {
  it('shows the understanding, the plan items and a chip per skill', () => {
    view(
      group(
        encodeGroupPlan({
          items: [
            { title: 'Shared notes', description: 'Lists and plans', skills: ['notebook', 'mystery'] },
            { title: 'Just talk', description: 'Any time' },
          ],
          narrative: { understanding: 'Friends since school' },
        }),
      ),
    );
    expect(screen.getByText('Friends since school')).toBeTruthy();
    const chips = [...document.querySelectorAll('[data-skill-chip]')].map((chip) => chip.textContent);
    expect(chips).toEqual(['Notebook', 'Conversation', 'Conversation']);
  });

  it.each([
    ['a plan without a narrative', encodeGroupPlan({ items: [] })],
    ['no plan', null],
  ])('falls back to the theme for %s, and says so when the plan is empty', (_, plan) => {
    view(group(plan));
    expect(screen.getByText('Old classmates who hike')).toBeTruthy();
    expect(screen.getByText('Start at your own pace and explore together.')).toBeTruthy();
  });

  it('offers Retry after a failed read', () => {
    const onRetry = vi.fn();
    view(null, 'Something went wrong. Please try again.', onRetry);
    fireEvent.click(screen.getByText('Retry'));
    expect(onRetry).toHaveBeenCalledOnce();
  });
});
