import { describe, expect, it } from 'vitest';
import { canLeaveStep, docsGeneratorReducer, initialDocsState, nextStep, previousStep } from './docsGeneratorState';

describe('the generator’s steps', () => {
  it('names the document after the workspace until a project is picked, then after the project', () => {
    expect(initialDocsState(null).config.projectName).toBe('API Documentation');
    const opened = initialDocsState('Team');
    expect(opened.config.projectName).toBe('Team');
    const picked = docsGeneratorReducer(opened, { type: 'pickProject', id: '4', name: 'payments' });
    expect(picked.config).toMatchObject({ projectName: 'payments', logoText: 'P' });
  });

  it.each([
    ['select without a project', { step: 'select' as const, projectId: null, projectName: 'x' }, false],
    ['select with a project', { step: 'select' as const, projectId: '1', projectName: 'x' }, true],
    ['brand with a blank name', { step: 'brand' as const, projectId: '1', projectName: '   ' }, false],
    ['brand with a name', { step: 'brand' as const, projectId: '1', projectName: ' Shop ' }, true],
    ['preview', { step: 'preview' as const, projectId: '1', projectName: 'x' }, false],
  ])('"Next" on %s: %s', (_name, { step, projectId, projectName }, allowed) => {
    const state = { ...initialDocsState(null), step, projectId };
    expect(canLeaveStep({ ...state, config: { ...state.config, projectName } })).toBe(allowed);
  });

  it('moves one step at a time and stays at either end', () => {
    expect([nextStep('select'), nextStep('brand'), nextStep('preview')]).toEqual(['brand', 'preview', 'preview']);
    expect([previousStep('select'), previousStep('brand'), previousStep('preview')]).toEqual(['select', 'select', 'brand']);
  });

  it('"Export Another" starts over without a project or path but keeps the settings', () => {
    let state = docsGeneratorReducer(initialDocsState(null), { type: 'pickProject', id: '1', name: 'Shop' });
    state = docsGeneratorReducer(state, { type: 'edit', patch: { accentColor: '#3b82f6', baseUrl: 'https://x', heroTitle: 'Hi' } });
    state = docsGeneratorReducer(state, { type: 'saved', path: '/home/a/shop-docs.html' });
    expect(state.step).toBe('done');
    const again = docsGeneratorReducer(state, { type: 'exportAnother' });
    expect(again).toMatchObject({ step: 'select', projectId: null, savedPath: null });
    expect(again.config).toEqual(state.config);
  });
});
